// A plain call on the lab (the session listing of 1011, as the translator
// turns it into SQLite) through a lab connection with its walls, and the
// same SQLite text on a bare SQLite connection; the ratio is what the walls
// add. A long scan, through the walls and on a bare connection that reads
// the clock as rarely as the lab once did (every 10,000 steps), shows what
// the finer look at the clock costs.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "agenthost/lab/lab_database.h"
#include "agenthost/oracle_sql/oracle_functions.h"
#include "agenthost/oracle_sql/translator.h"
#include "host/db_connection.h"
#include "host/record_reader.h"

namespace {

const char kSessionList[] =
    "select a.sid,a.status,a.machine,nvl(a.username,'-') username, nvl(a.osuser, '-') as osuser, "
    "nvl(a.program, '-') as program, a.state, a.event, b.spid, round(b.pga_used_mem/1024,2) "
    "used_memory,c.value cpu_used,d.physical_reads,d.consistent_gets logical_reads, "
    "to_char(a.logon_time, 'YYYY-MM-DD HH24:MI:SS') as logon_time from v$session a,v$process b,"
    "v$sesstat c,v$sess_io d where a.paddr=b.addr and a.sid=c.sid and a.sid=d.sid and "
    "c.sid=d.sid and c.statistic#=12";
const char kLongScan[] =
    "WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 200000) "
    "SELECT count(*), sum(length(hex(i))) FROM r";

// One lab for the run, in a folder of its own.
struct BenchLab {
  BenchLab() {
    char folder[] = "/tmp/lab_bench.XXXXXX";
    path = std::string(mkdtemp(folder)) + "/lab.db";
    std::string error;
    lab = agenthost::LabDatabase::Open(path, &error);
  }
  std::string path;
  std::unique_ptr<agenthost::LabDatabase> lab;
};

BenchLab& Lab() {
  static BenchLab lab;
  return lab;
}

void ThroughTheWalls(benchmark::State& state, const char* sql) {
  dovin::DbConnection* connection = Lab().lab->Connect();
  for (auto _ : state) {
    dovin::RecordReader* result = connection->OpenQuery(sql);
    if (result == nullptr) {
      state.SkipWithError(connection->LastErrorText());
      break;
    }
    result->Destroy();
  }
  connection->Release();
}

int EveryTenThousandSteps(void*) { return 0; }

// The SQLite text that the lab runs for sql.
std::string SqliteTextOf(const char* sql) {
  agenthost::Translation translation;
  std::string error;
  agenthost::TranslateOracleSql(sql, &translation, &error);
  return translation.sql;
}

void OnBareSqlite(benchmark::State& state, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(Lab().path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_progress_handler(db, 10000, EveryTenThousandSteps, nullptr);
  agenthost::RegisterOracleFunctions(db);
  const std::string text = SqliteTextOf(sql);
  for (auto _ : state) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, text.c_str(), -1, &stmt, nullptr);
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      for (int i = 0; i < sqlite3_column_count(stmt); ++i) benchmark::DoNotOptimize(sqlite3_column_text(stmt, i));
      ++rows;
    }
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(rows);
  }
  sqlite3_close(db);
}

void BM_SessionListThroughTheWalls(benchmark::State& state) { ThroughTheWalls(state, kSessionList); }
void BM_SessionListOnBareSqlite(benchmark::State& state) { OnBareSqlite(state, kSessionList); }
void BM_LongScanThroughTheWalls(benchmark::State& state) { ThroughTheWalls(state, kLongScan); }
void BM_LongScanOnBareSqlite(benchmark::State& state) { OnBareSqlite(state, kLongScan); }

BENCHMARK(BM_SessionListThroughTheWalls);
BENCHMARK(BM_SessionListOnBareSqlite);
BENCHMARK(BM_LongScanThroughTheWalls);
BENCHMARK(BM_LongScanOnBareSqlite);

}  // namespace
