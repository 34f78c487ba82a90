/*
 * Adds the elapsed time, rounded to whole seconds, to every lock's ctime, then to seconds_in_wait
 * where the state is WAITING; a failed first update skips the second.
 */
#include "agenthost/workload/lock_ageing.h"

#include <cmath>

namespace agenthost {

bool AgeLocksAndWaits(LabWriter* lab, double seconds) {
  const int64_t elapsed = static_cast<int64_t>(std::llround(seconds));
  return lab->Execute("UPDATE lab_lock SET ctime = ctime + ?", {elapsed}) &&
         lab->Execute("UPDATE v$session_wait SET seconds_in_wait = seconds_in_wait + ? "
                      "WHERE state = 'WAITING'",
                      {elapsed});
}

}  // namespace agenthost
