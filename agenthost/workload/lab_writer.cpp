/*
 * Runs SQL given in UTF-8 on a connection that is handed GBK. Execute and Query both pass through
 * Text, where WithValues puts the values in as literals and the whole is converted; Failed turns
 * the connection's last error into the text that error() returns. InTransaction puts several such
 * calls into one write transaction. Open sets up converter, database and connection in turn and
 * gives up at the first that fails.
 */
#include "agenthost/workload/lab_writer.h"

#include <cctype>
#include <cstdio>

#include "host/db_connection.h"
#include "host/record_reader.h"

namespace agenthost {
namespace {

std::string Literal(const SqlValue& value) {
  if (const int64_t* number = std::get_if<int64_t>(&value)) return std::to_string(*number);
  if (const double* number = std::get_if<double>(&value)) {
    char text[32];
    // Seventeen significant digits are enough for a double to read back unchanged.
    std::snprintf(text, sizeof text, "%.17g", *number);
    return text;
  }
  if (const std::string* text = std::get_if<std::string>(&value)) {
    std::string quoted = "'";
    // Doubling keeps a quote from ending the literal: it's becomes 'it''s'.
    for (char c : *text) quoted += c == '\'' ? "''" : std::string(1, c);
    return quoted + "'";
  }
  return "NULL";
}

}  // namespace

std::string WithValues(const std::string& sql, const std::vector<SqlValue>& values) {
  std::string out;
  size_t next = 0;
  // The quote character now open, or 0 outside quotes. Question marks inside quotes are copied as
  // they are; a doubled quote closes and reopens at once, which leaves the state right.
  char quote = 0;
  for (size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    if (quote != 0) {
      quote = c == quote ? 0 : quote;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '?') {
      // A numbered mark moves next on as well, so in "?1, ?" the bare mark takes the second value.
      size_t index = next++;
      if (i + 1 < sql.size() && std::isdigit(static_cast<unsigned char>(sql[i + 1]))) {
        index = 0;
        while (i + 1 < sql.size() && std::isdigit(static_cast<unsigned char>(sql[i + 1]))) {
          index = index * 10 + static_cast<size_t>(sql[++i] - '0');
        }
        // Parameters count from 1, the vector from 0: ?12 reads values[11].
        --index;
      }
      // A mark without a value becomes NULL. The loop runs over sql only, so a question mark
      // inside an inserted text is not replaced.
      out += index < values.size() ? Literal(values[index]) : "NULL";
      continue;
    }
    out += c;
  }
  return out;
}

std::unique_ptr<LabWriter> LabWriter::Open(const std::string& path, const LabSettings& settings,
                                           std::string* error) {
  std::unique_ptr<GbkConverter> gbk = GbkConverter::Create();
  if (gbk == nullptr) {
    *error = "the system converts no GBK";
    return nullptr;
  }
  std::unique_ptr<LabDatabase> lab = LabDatabase::Open(path, settings, error);
  if (lab == nullptr) return nullptr;
  dovin::DbConnection* connection = lab->ConnectAsHost(error);
  if (connection == nullptr) return nullptr;
  return std::unique_ptr<LabWriter>(new LabWriter(std::move(lab), connection, std::move(gbk)));
}

// The body runs before the members are destroyed, so the connection is released while lab_ still
// exists.
LabWriter::~LabWriter() { connection_->Release(); }

bool LabWriter::Text(const std::string& sql, const std::vector<SqlValue>& values,
                     std::string* gbk) {
  // Counted before the conversion, so a statement that has no form in GBK counts too.
  ++statements_;
  size_t bad = 0;
  if (gbk_->ToGbk(WithValues(sql, values), gbk, &bad)) return true;
  error_ = "a value has no form in GBK in: " + sql;
  return false;
}

bool LabWriter::Failed(const std::string& sql) {
  const char* text = connection_->LastErrorText();
  std::string utf8;
  size_t bad = 0;
  // A message that cannot be converted is kept in its raw bytes rather than lost.
  if (!gbk_->ToUtf8(text ? text : "", &utf8, &bad)) utf8 = text ? text : "";
  error_ = utf8 + " in: " + sql;
  return false;
}

bool LabWriter::Execute(const std::string& sql, const std::vector<SqlValue>& values) {
  std::string gbk;
  if (!Text(sql, values, &gbk)) return false;
  return connection_->Execute(gbk.c_str()) == 0 || Failed(sql);
}

bool LabWriter::Query(const std::string& sql, const std::vector<SqlValue>& values,
                      const std::function<void(const std::vector<std::string>&)>& row) {
  std::string gbk;
  if (!Text(sql, values, &gbk)) return false;
  dovin::RecordReader* reader = connection_->OpenQuery(gbk.c_str());
  if (reader == nullptr) return Failed(sql);
  std::vector<std::string> columns(static_cast<size_t>(reader->ColumnCount()));
  size_t bad = 0;
  for (; !reader->IsEof(); reader->Next()) {
    for (size_t i = 0; i < columns.size(); ++i) {
      const char* text = reader->StringAt(static_cast<int>(i));
      // A null column becomes an empty text, so callers cannot tell the two apart.
      if (!gbk_->ToUtf8(text ? text : "", &columns[i], &bad)) columns[i] = text ? text : "";
    }
    // The same vector is refilled for each row; a callback must copy what it wants to keep.
    row(columns);
  }
  reader->Destroy();
  return true;
}

bool LabWriter::InTransaction(const std::function<bool()>& change, std::string* error) {
  // The connection begins a write of its own for a statement that writes
  // outside a transaction, BEGIN IMMEDIATE among them; so a plain BEGIN,
  // and at once a write of nothing, which takes the write lock before any
  // read: another writer's commit cannot leave this transaction's snapshot
  // stale, and it never fails half-way for a lock.
  if (!Execute("BEGIN") || !Execute("UPDATE v$sysstat SET value = value WHERE 1 = 0")) {
    *error = error_;
    return false;
  }
  // A COMMIT that fails is treated like a failed change and rolled back.
  if (change() && Execute("COMMIT")) return true;
  *error = error_;
  // The reason has been copied by now, since a ROLLBACK that fails would overwrite error_.
  Execute("ROLLBACK");
  return false;
}

}  // namespace agenthost
