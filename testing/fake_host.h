#ifndef DOVIN_TESTING_FAKE_HOST_H_
#define DOVIN_TESTING_FAKE_HOST_H_

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/business_log.h"
#include "host/call_context.h"
#include "host/pack_service.h"
#include "testing/ledger.h"
#include "testing/memory_writer.h"
#include "testing/scripted_database.h"
#include "testing/scripted_message.h"

namespace dovin::testing {

// A business log that keeps its records.
class RecordingBusinessLog : public BusinessLog {
 public:
  struct Record {
    Message* request;
    std::string path;
    int error_no;
    std::string error_info;
    int system_error_no;
    std::string system_error_info;
  };
  virtual ~RecordingBusinessLog() = default;
  int Write(Message* request, const char* path, int error_no, const char* error_info,
            int system_error_no, const char* system_error_info) override;
  std::vector<Record> records;
};

// Creates MemoryWriters (or none) and reads back what they packed (or
// refuses to); every writer and reader it hands out is booked in the ledger.
class MemoryPackService : public PackService {
 public:
  explicit MemoryPackService(Ledger* ledger) : ledger_(ledger) {}
  virtual ~MemoryPackService() = default;
  RecordWriter* CreateWriter(int kind) override;
  RecordReader* OpenReader(const void* data, int length) override;

  bool gives_writer = true;
  bool gives_reader = true;
  std::vector<std::string>* reads = nullptr;
  std::vector<int> writer_kinds;
  std::vector<std::unique_ptr<MemoryWriter>> writers;
  std::vector<std::unique_ptr<TableReader>> readers;

 private:
  Ledger* ledger_;
};

// The call context of one agent-function call, and everything behind it.
class FakeCallContext : public CallContext, public MessageFactory {
 public:
  FakeCallContext();
  virtual ~FakeCallContext() = default;

  int QueryService(const char* name, void** service) override;
  Message* RequestMessage() override { return &incoming; }
  ::dovin::MessageFactory* MessageFactory() override { return gives_factory ? this : nullptr; }
  ::dovin::PackService* PackService() override { return &pack; }
  DbConnection* GetConnection(const char* data_source) override;
  int SyncCall(Message* message, Message** answer, int timeout_ms) override;
  Message* CreateMessage() override;

  // An answer for SyncCall to give, counted as obtained by the library.
  ScriptedMessage* NewAnswer();

  // Traces to reads the item lookups of the incoming ("incoming") and the
  // created ("created") messages, and every read of the temporary writers'
  // readers.
  void TraceReadsTo(std::vector<std::string>* reads);

  Ledger ledger;
  ScriptedDatabase database;
  // Data sources that give a connection to the database.
  std::set<std::string> data_sources;
  // Connections given in all; once reached, GetConnection gives none, so a
  // call can lose its second or third connection. -1: no limit.
  int connection_limit = -1;
  std::vector<std::string> requested_data_sources;

  MemoryPackService pack{&ledger};
  ScriptedMessage incoming;
  bool gives_factory = true;
  bool gives_message = true;
  std::vector<std::unique_ptr<ScriptedMessage>> created;

  // SyncCall's script: its result, and what it puts in the place given.
  std::function<int(Message* message, Message** answer, int timeout_ms)> sync_call;
  struct SentCall {
    Message* message;
    int timeout_ms;
  };
  std::vector<SentCall> sent;

  RecordingBusinessLog* business_log = nullptr;
  std::vector<std::string> queried_services;

 private:
  std::vector<std::unique_ptr<ScriptedConnection>> connections_;
  std::vector<std::unique_ptr<ScriptedMessage>> answers_;
  std::vector<std::string>* reads_ = nullptr;
};

}  // namespace dovin::testing

#endif  // DOVIN_TESTING_FAKE_HOST_H_
