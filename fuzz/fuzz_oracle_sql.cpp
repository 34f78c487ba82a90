// The lab's translator of Oracle SQL. Arbitrary text is translated; it gives
// SQLite text or an Oracle error, never anything else, and SQLite reads
// whatever it gives without leaving the sanitizers' bounds.
#include <sqlite3.h>

#include <cstdint>
#include <string>

#include "agenthost/oracle_sql/oracle_functions.h"
#include "agenthost/oracle_sql/translator.h"
#include "fuzz/fuzz_check.h"

namespace dovin::fuzz {
namespace {

sqlite3* Handle() {
  static sqlite3* db = [] {
    sqlite3* opened = nullptr;
    sqlite3_open(":memory:", &opened);
    agenthost::RegisterOracleFunctions(opened);
    sqlite3_exec(opened, "CREATE TABLE v$session (sid INTEGER, \"serial#\" INTEGER, username TEXT, logon_time TEXT)",
                 nullptr, nullptr, nullptr);
    return opened;
  }();
  return db;
}

}  // namespace
}  // namespace dovin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  agenthost::Translation translation;
  std::string error;
  if (!agenthost::TranslateOracleSql(text, &translation, &error)) {
    DOVIN_FUZZ_CHECK(error.rfind("ORA-", 0) == 0, "an error that is no Oracle error: " + error);
    return 0;
  }
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(dovin::fuzz::Handle(), translation.sql.c_str(), static_cast<int>(translation.sql.size()),
                     &stmt, nullptr);
  sqlite3_finalize(stmt);
  return 0;
}
