/*
 * Adds one time step of database work to the lab's cumulative views. CounterGrowth::Step draws a
 * load, turns rates per second into amounts and writes the system-wide statistics first, then the
 * caches through GrowCaches, then each active session's share, and last takes space from a
 * tablespace through FillTablespace. Everything goes through the model's one LabWriter, and the
 * first statement that fails ends the step with false. Step opens no transaction itself, so what
 * it wrote before a failure is undone only if the caller runs it inside LabWriter::InTransaction.
 * Between steps only the drifting miss rate is kept here; the totals live in the lab.
 */
#include "agenthost/workload/counter_growth.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace agenthost {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int64_t kCpus = 16;
// The tablespace that fills, and where it stops: the instance has no DBA
// who adds a file.
constexpr char kFillingTablespace[] = "APP_DATA";
// The share of the data files' size that may be in use: growth stops once free space is 3% of the
// size or less.
constexpr double kFullest = 0.97;
constexpr int64_t kBlockBytes = 8192;

// Rounds to the nearest whole number, since the counters are integers; an amount below 0.5 adds
// nothing in that step.
int64_t Whole(double value) { return static_cast<int64_t>(std::llround(value)); }
// Query hands columns over as texts, a null one as an empty text, which reads as 0 here.
int64_t Integer(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

// Each row of the dictionary and library caches takes its share of the new
// gets, pins and misses by the gets and pins it has had so far; the shares
// are reckoned here, so that the statements are plain SQL of either kind.
bool GrowCaches(LabWriter* lab, double dictionary_gets, double misses, double executions) {
  // The rows are collected before any update, because a share needs the total over all of them.
  std::vector<std::pair<std::string, int64_t>> rows;
  double total = 0;
  bool grown = lab->Query("SELECT \"cache#\", gets FROM v$rowcache", {},
                          [&rows, &total](const std::vector<std::string>& row) {
                            rows.emplace_back(row[0], Integer(row[1]));
                            total += static_cast<double>(Integer(row[1]));
                          });
  for (const auto& [cache, gets] : rows) {
    // With 300 of 1000 gets so far, a row takes 0.3 of the new ones: 270 of 900. A row without
    // gets stays as it is, and a total of 0 makes every share 0 instead of dividing by it.
    const double share = total > 0 ? static_cast<double>(gets) / total : 0;
    // Testing grown first skips the remaining statements after a failure, so that the writer's
    // error() still names the one that failed.
    grown = grown && lab->Execute("UPDATE v$rowcache SET gets = gets + ?, "
                                  "getmisses = getmisses + ? WHERE \"cache#\" = ?",
                                  {Whole(dictionary_gets * share), Whole(misses * share),
                                   Integer(cache)});
  }
  std::vector<std::tuple<std::string, int64_t, int64_t>> spaces;
  double pins = 0;
  double gets = 0;
  grown = grown && lab->Query("SELECT namespace, pins, gets FROM v$librarycache", {},
                              [&](const std::vector<std::string>& row) {
                                spaces.emplace_back(row[0], Integer(row[1]), Integer(row[2]));
                                pins += static_cast<double>(Integer(row[1]));
                                gets += static_cast<double>(Integer(row[2]));
                              });
  for (const auto& [space, space_pins, space_gets] : spaces) {
    // Pins and gets have separate totals, so a namespace's share of one can differ from its share
    // of the other.
    const double pin_share = pins > 0 ? static_cast<double>(space_pins) / pins : 0;
    const double get_share = gets > 0 ? static_cast<double>(space_gets) / gets : 0;
    // The hits grow by a fixed part of the pins and gets, which pulls the hit ratios towards
    // 99.95% and 97%. For 2400 executions and a pin share of 0.5 that is 1200 pins, 1199 hits and,
    // as 0.36 rounds down, no reload.
    grown = grown && lab->Execute(
        "UPDATE v$librarycache SET pins = pins + ?, pinhits = pinhits + ?, gets = gets + ?, "
        "gethits = gethits + ?, reloads = reloads + ? WHERE namespace = ?",
        {Whole(executions * pin_share), Whole(executions * 0.9995 * pin_share),
         Whole(executions * 0.18 * get_share), Whole(executions * 0.18 * 0.97 * get_share),
         Whole(executions * 0.0003 * pin_share), space});
  }
  return grown;
}

// The filling tablespace loses bytes from its largest free extent until it
// is nearly full.
bool FillTablespace(LabWriter* lab, double bytes) {
  const std::string name = kFillingTablespace;
  double size = 0;
  double free = 0;
  // Starting below zero lets the first extent in, whatever its size, and still tells afterwards
  // that there was none.
  int64_t file = 0, block = 0, largest = -1;
  const bool read =
      lab->Query("SELECT SUM(bytes) FROM dba_data_files WHERE tablespace_name = ?", {name},
                 [&size](const std::vector<std::string>& row) {
                   size = static_cast<double>(Integer(row[0]));
                 }) &&
      lab->Query("SELECT file_id, block_id, bytes FROM dba_free_space WHERE tablespace_name = ?",
                 {name}, [&](const std::vector<std::string>& row) {
                   free += static_cast<double>(Integer(row[2]));
                   // Of extents equally large the first one read is kept.
                   if (Integer(row[2]) <= largest) return;
                   file = Integer(row[0]);
                   block = Integer(row[1]);
                   largest = Integer(row[2]);
                 });
  if (!read) return false;
  // No free extent, or a tablespace full enough, is a success with nothing to do. The limit is
  // tested before the step's bytes are taken, so with 1000 MB in files growth goes on while more
  // than 30 MB are free.
  if (largest <= 0 || free <= size * (1 - kFullest)) return true;
  // Only whole blocks are taken: 20000 bytes become 2 blocks, 16384 bytes, and less than 8192
  // takes nothing. The extent never goes below zero; what it cannot give is not taken from another
  // one.
  const int64_t left = std::max<int64_t>(0, largest - Whole(bytes) / kBlockBytes * kBlockBytes);
  return lab->Execute("UPDATE dba_free_space SET bytes = ?, blocks = ? "
                      "WHERE tablespace_name = ? AND file_id = ? AND block_id = ?",
                      {left, left / kBlockBytes, name, file, block});
}

}  // namespace

bool CounterGrowth::Step(InstanceModel* model, SeededRandom* random, double now,
                         double seconds) {
  LabWriter* lab = model->lab();
  // 0.3 to 1.1 of the usual work, swelling and ebbing over 30 minutes.
  const double load = 0.7 + 0.3 * std::sin(2 * kPi * now / 1800) + 0.1 * (random->Unit() - 0.5);
  // The rate takes one small random move per call, whatever seconds is, and the clamp keeps it
  // between 0.5% and 8%.
  miss_rate_ = std::clamp(miss_rate_ + 0.002 * (random->Unit() - 0.5), 0.005, 0.08);
  const double consistent = 45000 * load * seconds;
  const double current = 1200 * load * seconds;
  // At load 1 and a miss rate of 0.02, one second has 46200 logical and 924 physical reads.
  const double physical = (consistent + current) * miss_rate_;
  const double executions = 2400 * load * seconds;
  const double busy = std::clamp(0.12 + 0.25 * load + 0.05 * (random->Unit() - 0.5), 0.0, 1.0);
  // 16 CPUs of 100 ticks give 1600 ticks a second; at 0.3 busy that is 480 busy and 1120 idle,
  // always adding up to the capacity.
  const double busy_ticks = kCpus * 100 * busy * seconds;
  const double idle_ticks = kCpus * 100 * seconds - busy_ticks;
  const double dictionary_gets = 900 * load * seconds;
  const double misses = dictionary_gets * (0.002 + 0.004 * random->Unit());

  // Numbered parameters let one rounded value serve twice, so that logical reads grow by exactly
  // the sum of both kinds of gets, and user plus system time by exactly the busy time. Names not
  // listed get 0 and stay as they are. The file figures have no WHERE: each row gets the same full
  // amount.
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
      lab->Execute("UPDATE v$filestat SET phyrds = phyrds + ?1, phyblkrd = phyblkrd + ?1, "
                   "phywrts = phywrts + ?2, phyblkwrt = phyblkwrt + ?2",
                   {Whole(physical / 12), Whole(current / 40)}) &&
      GrowCaches(lab, dictionary_gets, misses, executions);
  if (!system) return false;

  // The active sessions do the work, each its own share of it, and run
  // their statements.
  for (const auto& [sid, session] : model->sessions) {
    if (!session.active) continue;
    // These draws are independent of the system-wide amounts above, so the sessions' figures do
    // not add up to them. The map runs by sid, which fixes the order in which sessions use the
    // random sequence.
    const int64_t cpu = Whole(random->Between(5, 60) * seconds);
    const int64_t gets = Whole(random->Between(500, 6000) * seconds);
    // The same miss rate as system-wide keeps a session's hit ratio in line with the instance's:
    // 3000 gets at 0.02 make 60 reads.
    const int64_t reads = Whole(gets * miss_rate_);
    // The statement's row grows only if the session has a sql_id. Its times are in microseconds,
    // so a tick of a hundredth of a second counts 10000, and elapsed time is 1.4 times CPU time:
    // 100 ticks give 1000000 and 1400000.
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

  return FillTablespace(lab, 2.5 * 1048576 * load * seconds);
}

}  // namespace agenthost
