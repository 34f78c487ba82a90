#ifndef AGENTHOST_WORKLOAD_LAB_WRITER_H_
#define AGENTHOST_WORKLOAD_LAB_WRITER_H_

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace agenthost {

// A value bound to a statement's next parameter.
using SqlValue = std::variant<int64_t, double, std::string, std::nullptr_t>;

// The workload's own connection to a lab file: statements in short write
// transactions, so that readers elsewhere wait at most one of them. Not
// thread-safe; one per workload.
class LabWriter {
 public:
  // nullptr, with *error set, when the file cannot be opened for writing.
  static std::unique_ptr<LabWriter> Open(const std::string& path, int busy_timeout_ms,
                                         std::string* error);
  ~LabWriter();
  LabWriter(const LabWriter&) = delete;
  LabWriter& operator=(const LabWriter&) = delete;

  // Runs change() inside one write transaction, committed when it returns
  // true and rolled back when it returns false or a statement fails; false
  // then, with *error set.
  bool InTransaction(const std::function<bool()>& change, std::string* error);

  // Runs sql with values bound in order; false when it fails, the reason in
  // error() until the next statement.
  bool Execute(const std::string& sql, const std::vector<SqlValue>& values = {});
  // Runs a query and hands each row's columns, as texts (nullptr for NULL),
  // to row.
  bool Query(const std::string& sql, const std::vector<SqlValue>& values,
             const std::function<void(const std::vector<const char*>&)>& row);

  const std::string& error() const { return error_; }
  // Statements run since the writer was opened.
  uint64_t statements() const { return statements_; }

 private:
  explicit LabWriter(sqlite3* db) : db_(db) {}
  sqlite3_stmt* Prepare(const std::string& sql, const std::vector<SqlValue>& values);

  sqlite3* db_;
  std::string error_;
  uint64_t statements_ = 0;
};

}  // namespace agenthost

#endif  // AGENTHOST_WORKLOAD_LAB_WRITER_H_
