#ifndef AGENTHOST_CALLS_COUNTED_CONNECTION_H_
#define AGENTHOST_CALLS_COUNTED_CONNECTION_H_

#include <memory>
#include <string>
#include <vector>

#include "agenthost/boundary/object_ledger.h"
#include "host/db_connection.h"
#include "host/record_reader.h"

namespace agenthost {

class CountedConnection;

// A lab result set as the plug-in sees it: booked in the call's ledger and
// kept until the call ends, so that a use after Destroy is recorded rather
// than fatal.
class CountedResultSet : public dovin::RecordReader {
 public:
  CountedResultSet(dovin::RecordReader* inner, Handout handout, CountedConnection* owner);
  virtual ~CountedResultSet() { Dispose(); }

  // Destroys the lab's result set if the plug-in has not.
  void Dispose();
  bool open() const { return inner_ != nullptr; }

  void Release() override;
  int ColumnCount() override;
  const char* ColumnName(int index) override;
  char ColumnType(int index) override;
  int ColumnScale(int index) override;
  int ColumnWidth(int index) override;
  const char* StringAt(int index) override;
  const char* GetString(const char* name) override;
  int GetInteger(const char* name) override;
  const void* RawAt(int index, int* length) override;
  void Next() override;
  int IsEof() override;
  int IsEmpty() override;
  void Destroy() override;
  const void* PacketBuffer() override;
  int PacketLength() override;

 private:
  // The lab's result set, or nullptr after a fault for a use once destroyed.
  dovin::RecordReader* Live(const char* operation);
  // Calls method of the lab's result set with args, guarded; fallback when
  // it is destroyed or memory runs out.
  template <auto method, typename Result, typename... Args>
  Result Forward(const char* operation, Result fallback, Args... args);

  dovin::RecordReader* inner_;
  Handout handout_;
  CountedConnection* owner_;
};

// A lab connection as the plug-in sees it. The lab's connection is given
// back once every result set it gave is destroyed, also when the plug-in
// releases it too early; whatever the plug-in leaves is disposed of when the
// call ends.
class CountedConnection : public dovin::DbConnection {
 public:
  CountedConnection(dovin::DbConnection* inner, Handout handout, ObjectLedger* ledger);
  virtual ~CountedConnection();

  int Execute(const char* sql) override;
  dovin::RecordReader* OpenQuery(const char* sql) override;
  void Release() override;
  const char* LastErrorText() override;

  // Called by a result set of this connection when it is destroyed.
  void ResultSetClosed();

 private:
  bool Usable(const char* operation);
  void ReleaseInnerWhenIdle();

  dovin::DbConnection* inner_;
  Handout handout_;
  ObjectLedger* ledger_;
  bool released_ = false;
  std::string own_error_;  // the host's own reason for the last failure
  std::vector<std::unique_ptr<CountedResultSet>> result_sets_;
};

}  // namespace agenthost

#endif  // AGENTHOST_CALLS_COUNTED_CONNECTION_H_
