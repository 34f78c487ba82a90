#ifndef AGENTHOST_WORKLOAD_LAB_WRITER_H_
#define AGENTHOST_WORKLOAD_LAB_WRITER_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "agenthost/lab/lab_database.h"
#include "agenthost/text/gbk_converter.h"
#include "agenthost/lab/lab_settings.h"

namespace dovin {
class DbConnection;
}

namespace agenthost {

// A value for a statement's next parameter ("?", or "?N" for the N-th).
using SqlValue = std::variant<int64_t, double, std::string, std::nullptr_t>;

// The workload's writer: the lab's own connection for the host, which may
// change the fixed views, with statements in short write transactions so
// that readers elsewhere keep their snapshot. Texts are UTF-8 here. Not
// thread-safe; one per workload.
class LabWriter {
 public:
  // nullptr, with *error set, when the lab at path cannot be opened.
  static std::unique_ptr<LabWriter> Open(const std::string& path, const LabSettings& settings,
                                         std::string* error);
  ~LabWriter();
  LabWriter(const LabWriter&) = delete;
  LabWriter& operator=(const LabWriter&) = delete;

  // Runs change() inside one write transaction, committed when it returns
  // true and rolled back when it returns false or a statement fails; false
  // then, with *error set.
  bool InTransaction(const std::function<bool()>& change, std::string* error);

  // Runs sql with values put in for its parameters; false when it fails,
  // the reason in error() until the next statement.
  bool Execute(const std::string& sql, const std::vector<SqlValue>& values = {});
  // Runs a query and hands each row's columns, as texts, to row.
  bool Query(const std::string& sql, const std::vector<SqlValue>& values,
             const std::function<void(const std::vector<std::string>&)>& row);

  const std::string& error() const { return error_; }
  // Statements run since the writer was opened.
  uint64_t statements() const { return statements_; }

 private:
  LabWriter(std::unique_ptr<LabDatabase> lab, dovin::DbConnection* connection,
            std::unique_ptr<GbkConverter> gbk)
      : lab_(std::move(lab)), connection_(connection), gbk_(std::move(gbk)) {}
  // The statement's text in GBK with its values in place; false when a
  // value cannot be written in GBK.
  bool Text(const std::string& sql, const std::vector<SqlValue>& values, std::string* gbk);
  bool Failed(const std::string& sql);

  const std::unique_ptr<LabDatabase> lab_;
  dovin::DbConnection* const connection_;
  const std::unique_ptr<GbkConverter> gbk_;
  std::string error_;
  uint64_t statements_ = 0;
};

// sql with each "?" and "?N" outside quotes replaced by the value as an SQL
// literal; texts are quoted, their quotes doubled.
std::string WithValues(const std::string& sql, const std::vector<SqlValue>& values);

}  // namespace agenthost

#endif  // AGENTHOST_WORKLOAD_LAB_WRITER_H_
