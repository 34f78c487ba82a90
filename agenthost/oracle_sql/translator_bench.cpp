// The time to translate a statement beside the time the lab takes to run
// it, for the plug-in's longest statements and two of monitoring's own.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "agenthost/oracle_sql/oracle_lab_fixture.h"
#include "agenthost/oracle_sql/translator.h"

namespace agenthost {
namespace {

struct Named {
  const char* name;
  std::string sql;
};

// The plug-in's statements come from the lab's old map, by a piece of each.
const std::vector<Named>& Statements() {
  static const std::vector<Named> statements = [] {
    OracleLab lab;
    lab.RunScript(kPluginStatements);
    std::vector<Named> found;
    const std::pair<const char*, const char*> pieces[] = {
        {"tablespaces_1004", "dba_undo_extents"},
        {"sessions_1011", "v$sesstat c,v$sess_io d"},
        {"session_detail_1016", "utl_inaddr.get_host_name"},
        {"top_sql_1020", "sql_text,buffer_gets"},
    };
    for (const auto& [name, piece] : pieces) {
      const Rows rows = lab.Native("SELECT oracle_text FROM plugin_statement WHERE instr(oracle_text, '" +
                                   std::string(piece) + "') > 0");
      std::string text = rows.Column("oracle_text").at(0);
      const size_t capture = text.find("%d");
      if (capture != std::string::npos) text.replace(capture, 2, "94");
      found.push_back({name, text});
    }
    found.push_back({"usage_metrics",
                     "SELECT dt.tablespace_name, dt.block_size * dtum.used_space bytes, "
                     "ROUND(dtum.used_percent, 2) used_percent FROM dba_tablespace_usage_metrics dtum, "
                     "dba_tablespaces dt WHERE dtum.tablespace_name = dt.tablespace_name ORDER BY 3 DESC"});
    found.push_back({"blockers",
                     "SELECT sid, serial#, blocking_session, seconds_in_wait FROM v$session "
                     "WHERE blocking_session IS NOT NULL AND ROWNUM <= 10"});
    return found;
  }();
  return statements;
}

void BM_Translate(benchmark::State& state) {
  const std::string& sql = Statements()[state.range(0)].sql;
  state.SetLabel(Statements()[state.range(0)].name);
  Translation translation;
  std::string error;
  for (auto _ : state) {
    const bool translated = TranslateOracleSql(sql, &translation, &error);
    benchmark::DoNotOptimize(translated);
    benchmark::DoNotOptimize(translation.sql.data());
  }
}

// The statement itself: prepared, stepped to its end and finalized, as the
// lab runs every statement.
void BM_Statement(benchmark::State& state) {
  static OracleLab lab;
  Translation translation;
  std::string error;
  TranslateOracleSql(Statements()[state.range(0)].sql, &translation, &error);
  const std::string& sqlite_sql = translation.sql;
  state.SetLabel(Statements()[state.range(0)].name);
  for (auto _ : state) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(lab.db(), sqlite_sql.c_str(), -1, &stmt, nullptr);
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) ++rows;
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(rows);
  }
}

BENCHMARK(BM_Translate)->DenseRange(0, 5);
BENCHMARK(BM_Statement)->DenseRange(0, 5);

}  // namespace
}  // namespace agenthost

BENCHMARK_MAIN();
