/*
 * Answers SQL by its exact text and logs a statement before looking for its answer, so failed ones
 * appear too. Connections share the database's scripts, log and query count.
 */
#include "testing/scripted_database.h"

namespace dovin::testing {

ScriptedConnection::ScriptedConnection(ScriptedDatabase* database, Ledger* ledger)
    : database_(database), ledger_(ledger), handle_(ledger->Obtained("connection")) {}

int ScriptedConnection::Execute(const char* sql) {
  const std::string text = sql ? sql : "(null)";
  database_->log_.push_back("execute: " + text);
  auto it = database_->executes_.find(text);
  if (it != database_->executes_.end()) return it->second;
  return database_->other_executes_.value_or(-1);
}

RecordReader* ScriptedConnection::OpenQuery(const char* sql) {
  const std::string text = sql ? sql : "(null)";
  database_->log_.push_back("query: " + text);
  const size_t number = database_->queries_sent_++;
  // Unscripted queries count too: after FailQueryNumber(1) the second query sent fails even if it
  // has a table.
  if (database_->failing_query_ == number) return nullptr;
  auto it = database_->queries_.find(text);
  const Table* result = it != database_->queries_.end() ? &it->second
                        : database_->other_queries_ ? &*database_->other_queries_
                                                    : nullptr;
  if (result == nullptr) return nullptr;
  // The reader holds its own copy of the table and belongs to results_, so the pointer stays valid
  // until the connection is destroyed, even after Destroy.
  results_.push_back(std::make_unique<TableReader>(*result, ledger_, "result set"));
  return results_.back().get();
}

void ScriptedConnection::Release() { ledger_->GaveBack(handle_, "Release"); }

const char* ScriptedConnection::LastErrorText() {
  ledger_->Note("LastErrorText");
  return database_->error_text_ ? database_->error_text_->c_str() : nullptr;
}

}  // namespace dovin::testing
