/*
 * Brings the lab's repeated lock and wait facts into agreement through a chain of statements, each
 * building on the ones before. Locks and current waits age first; then the block flags and
 * dba_waiters are worked out from v$lock, and last v$session copies its wait and looks up its
 * blocker in the new dba_waiters. The first failure ends the chain with false.
 */
#include "agenthost/workload/derived_rows.h"

#include <cmath>

namespace agenthost {

bool RefreshDerivedRows(LabWriter* lab, double seconds) {
  // Rounded to whole seconds: a step under half a second ages nothing.
  const int64_t elapsed = static_cast<int64_t>(std::llround(seconds));
  // A session with several blockers shows the lowest sid, one without any shows NULL.
  return lab->Execute("UPDATE v$lock SET ctime = ctime + ?", {elapsed}) &&
         lab->Execute("UPDATE v$session_wait SET seconds_in_wait = seconds_in_wait + ? "
                      "WHERE state = 'WAITING'",
                      {elapsed}) &&
         lab->Execute(
             "UPDATE v$lock SET block = EXISTS (SELECT 1 FROM v$lock w WHERE w.request > 0 "
             "AND w.type = v$lock.type AND w.id1 = v$lock.id1 AND w.id2 = v$lock.id2 "
             "AND w.sid <> v$lock.sid) WHERE lmode > 0 AND type IN ('TX', 'TM')") &&
         lab->Execute("DELETE FROM dba_waiters") &&
         lab->Execute(
             "INSERT INTO dba_waiters SELECT w.sid, h.sid, 'Transaction', 'Exclusive', "
             "'Exclusive', CAST(w.id1 AS TEXT), CAST(w.id2 AS TEXT) FROM v$lock w "
             "JOIN v$lock h ON h.type = w.type AND h.id1 = w.id1 AND h.id2 = w.id2 "
             "AND h.lmode > 0 AND h.sid <> w.sid WHERE w.request > 0") &&
         lab->Execute(
             "UPDATE v$session SET event = w.event, wait_class = w.wait_class, state = w.state, "
             "seconds_in_wait = w.seconds_in_wait, blocking_session = (SELECT MIN("
             "holding_session) FROM dba_waiters WHERE waiting_session = v$session.sid) "
             "FROM v$session_wait w WHERE w.sid = v$session.sid");
}

}  // namespace agenthost
