#ifndef DOVIN_TESTING_SCRIPTED_DATABASE_H_
#define DOVIN_TESTING_SCRIPTED_DATABASE_H_

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/db_connection.h"
#include "testing/ledger.h"
#include "testing/table.h"
#include "testing/table_reader.h"

namespace dovin::testing {

// What a database answers, statement by statement: a query gives its table
// or fails, a statement gives its result. A statement without a script
// fails (query) or gives -1 (execute), so nothing passes by accident.
class ScriptedDatabase {
 public:
  void OnQuery(const std::string& sql, Table result) { queries_[sql] = std::move(result); }
  void FailQuery(const std::string& sql) { queries_.erase(sql); }
  void OnExecute(const std::string& sql, int result) { executes_[sql] = result; }
  // What LastErrorText gives; nullopt gives nullptr.
  void SetErrorText(std::optional<std::string> text) { error_text_ = std::move(text); }

  // For tests that cannot know every text sent: a query without a script of
  // its own gives result, a statement without one gives its result.
  void AnswerOtherQueries(Table result) { other_queries_ = std::move(result); }
  void AnswerOtherExecutes(int result) { other_executes_ = result; }
  // The query sent as number n (from 0, over all connections) fails,
  // whatever its script, so a fault can strike at any point of a call.
  void FailQueryNumber(size_t n) { failing_query_ = n; }

  // Every statement as sent, "query: ..." or "execute: ...", in order.
  const std::vector<std::string>& log() const { return log_; }

 private:
  friend class ScriptedConnection;
  std::map<std::string, Table> queries_;
  std::map<std::string, int> executes_;
  std::optional<std::string> error_text_;
  std::vector<std::string> log_;
  std::optional<Table> other_queries_;
  std::optional<int> other_executes_;
  std::optional<size_t> failing_query_;
  size_t queries_sent_ = 0;
};

// A connection to a scripted database; Release and the result sets' Destroy
// are booked in the ledger.
class ScriptedConnection : public DbConnection {
 public:
  ScriptedConnection(ScriptedDatabase* database, Ledger* ledger);
  virtual ~ScriptedConnection() = default;

  int Execute(const char* sql) override;
  RecordReader* OpenQuery(const char* sql) override;
  void Release() override;
  const char* LastErrorText() override;

 private:
  ScriptedDatabase* database_;
  Ledger* ledger_;
  int handle_;
  std::vector<std::unique_ptr<TableReader>> results_;
};

}  // namespace dovin::testing

#endif  // DOVIN_TESTING_SCRIPTED_DATABASE_H_
