#include "testing/scripted_database.h"

namespace dovin::testing {

ScriptedConnection::ScriptedConnection(ScriptedDatabase* database, Ledger* ledger)
    : database_(database), ledger_(ledger), handle_(ledger->Obtained("connection")) {}

int ScriptedConnection::Execute(const char* sql) {
  const std::string text = sql ? sql : "(null)";
  database_->log_.push_back("execute: " + text);
  auto it = database_->executes_.find(text);
  return it == database_->executes_.end() ? -1 : it->second;
}

RecordReader* ScriptedConnection::OpenQuery(const char* sql) {
  const std::string text = sql ? sql : "(null)";
  database_->log_.push_back("query: " + text);
  auto it = database_->queries_.find(text);
  if (it == database_->queries_.end()) return nullptr;
  results_.push_back(std::make_unique<TableReader>(it->second, ledger_, "result set"));
  return results_.back().get();
}

void ScriptedConnection::Release() { ledger_->GaveBack(handle_, "Release"); }

const char* ScriptedConnection::LastErrorText() {
  ledger_->Note("LastErrorText");
  return database_->error_text_ ? database_->error_text_->c_str() : nullptr;
}

}  // namespace dovin::testing
