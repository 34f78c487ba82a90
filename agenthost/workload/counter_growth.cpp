#include "agenthost/workload/counter_growth.h"

#include <algorithm>
#include <cmath>

namespace agenthost {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int64_t kCpus = 16;
// The tablespace that fills, and where it stops: the instance has no DBA
// who adds a file.
constexpr char kFillingTablespace[] = "APP_DATA";
constexpr double kFullest = 0.97;
constexpr int64_t kBlockBytes = 8192;

int64_t Whole(double value) { return static_cast<int64_t>(std::llround(value)); }

}  // namespace

bool CounterGrowth::Step(InstanceModel* model, SeededRandom* random, double now,
                         double seconds) {
  LabWriter* lab = model->lab();
  // 0.3 to 1.1 of the usual work, swelling and ebbing over 30 minutes.
  const double load = 0.7 + 0.3 * std::sin(2 * kPi * now / 1800) + 0.1 * (random->Unit() - 0.5);
  miss_rate_ = std::clamp(miss_rate_ + 0.002 * (random->Unit() - 0.5), 0.005, 0.08);
  const double consistent = 45000 * load * seconds;
  const double current = 1200 * load * seconds;
  const double physical = (consistent + current) * miss_rate_;
  const double executions = 2400 * load * seconds;
  const double busy = std::clamp(0.12 + 0.25 * load + 0.05 * (random->Unit() - 0.5), 0.0, 1.0);
  const double busy_ticks = kCpus * 100 * busy * seconds;
  const double idle_ticks = kCpus * 100 * seconds - busy_ticks;
  const double dictionary_gets = 900 * load * seconds;
  const double misses = dictionary_gets * (0.002 + 0.004 * random->Unit());

  const bool system =
      lab->Execute(
          "UPDATE v$sysstat SET value = value + CASE name "
          "WHEN 'db block gets' THEN ?1 WHEN 'consistent gets' THEN ?2 "
          "WHEN 'physical reads' THEN ?3 WHEN 'session logical reads' THEN ?1 + ?2 "
          "WHEN 'execute count' THEN ?4 WHEN 'parse count (total)' THEN ?5 "
          "WHEN 'user commits' THEN ?6 WHEN 'CPU used by this session' THEN ?7 "
          "WHEN 'OS User level CPU time' THEN ?8 WHEN 'OS System call CPU time' THEN ?9 "
          "ELSE 0 END",
          {Whole(current), Whole(consistent), Whole(physical), Whole(executions),
           Whole(executions * 0.18), Whole(140 * load * seconds), Whole(busy_ticks),
           Whole(busy_ticks * 0.75 / 100), Whole(busy_ticks * 0.25 / 100)}) &&
      lab->Execute("UPDATE v$osstat SET value = value + CASE stat_name "
                   "WHEN 'BUSY_TIME' THEN ?1 WHEN 'BUSY_TICKS' THEN ?1 "
                   "WHEN 'IDLE_TIME' THEN ?2 WHEN 'IDLE_TICKS' THEN ?2 "
                   "WHEN 'USER_TIME' THEN ?3 WHEN 'SYS_TIME' THEN ?1 - ?3 "
                   "WHEN 'IOWAIT_TIME' THEN ?4 ELSE 0 END",
                   {Whole(busy_ticks), Whole(idle_ticks), Whole(busy_ticks * 0.75),
                    Whole(physical / 200)}) &&
      // Each cache row takes its share by the gets it has had so far.
      lab->Execute("UPDATE v$rowcache SET gets = gets + ?1 * gets / (SELECT SUM(gets) FROM "
                   "v$rowcache), getmisses = getmisses + ?2 * gets / (SELECT SUM(gets) FROM "
                   "v$rowcache)",
                   {Whole(dictionary_gets), Whole(misses)}) &&
      lab->Execute("UPDATE v$librarycache SET "
                   "pins = pins + ?1 * pins / (SELECT SUM(pins) FROM v$librarycache), "
                   "pinhits = pinhits + ?2 * pins / (SELECT SUM(pins) FROM v$librarycache), "
                   "gets = gets + ?3 * gets / (SELECT SUM(gets) FROM v$librarycache), "
                   "gethits = gethits + ?4 * gets / (SELECT SUM(gets) FROM v$librarycache), "
                   "reloads = reloads + ?5 * pins / (SELECT SUM(pins) FROM v$librarycache)",
                   {Whole(executions), Whole(executions * 0.9995), Whole(executions * 0.18),
                    Whole(executions * 0.18 * 0.97), Whole(executions * 0.0003)}) &&
      lab->Execute("UPDATE v$filestat SET phyrds = phyrds + ?1 * (\"file#\" % 3 + 1), "
                   "phyblkrd = phyblkrd + ?1 * (\"file#\" % 3 + 1), "
                   "phywrts = phywrts + ?2, phyblkwrt = phyblkwrt + ?2",
                   {Whole(physical / 12), Whole(current / 40)});
  if (!system) return false;

  // The active sessions do the work, each its own share of it, and run
  // their statements.
  for (const auto& [sid, session] : model->sessions) {
    if (!session.active) continue;
    const int64_t cpu = Whole(random->Between(5, 60) * seconds);
    const int64_t gets = Whole(random->Between(500, 6000) * seconds);
    const int64_t reads = Whole(gets * miss_rate_);
    if (!lab->Execute("UPDATE v$sesstat SET value = value + CASE \"statistic#\" WHEN 12 THEN ? "
                      "WHEN 14 THEN ? ELSE 0 END WHERE sid = ?",
                      {cpu, gets, sid}) ||
        !lab->Execute("UPDATE v$sess_io SET consistent_gets = consistent_gets + ?, "
                      "physical_reads = physical_reads + ?, block_gets = block_gets + ? "
                      "WHERE sid = ?",
                      {gets, reads, gets / 30, sid}) ||
        (!session.sql_id.empty() &&
         !lab->Execute("UPDATE v$sqlarea SET executions = executions + ?, "
                       "buffer_gets = buffer_gets + ?, disk_reads = disk_reads + ?, "
                       "rows_processed = rows_processed + ?, cpu_time = cpu_time + ?, "
                       "elapsed_time = elapsed_time + ? WHERE sql_id = ?",
                       {Whole(random->Between(1, 40) * seconds), gets, reads, gets / 50,
                        cpu * 10000, cpu * 14000, session.sql_id}))) {
      return false;
    }
  }

  // The filling tablespace loses free space from its largest free extent
  // until it is nearly full.
  const int64_t shrink = Whole(2.5 * 1048576 * load * seconds) / kBlockBytes * kBlockBytes;
  return lab->Execute(
      "UPDATE dba_free_space SET bytes = MAX(0, bytes - ?1), blocks = MAX(0, bytes - ?1) / ?2 "
      "WHERE rowid = (SELECT rowid FROM dba_free_space WHERE tablespace_name = ?3 "
      "ORDER BY bytes DESC LIMIT 1) AND (SELECT SUM(bytes) FROM dba_data_files "
      "WHERE tablespace_name = ?3) * (1 - ?4) < (SELECT SUM(bytes) FROM dba_free_space "
      "WHERE tablespace_name = ?3)",
      {shrink, kBlockBytes, std::string(kFillingTablespace), kFullest});
}

}  // namespace agenthost
