#ifndef AGENTHOST_WORKLOAD_DERIVED_ROWS_H_
#define AGENTHOST_WORKLOAD_DERIVED_ROWS_H_

#include "agenthost/workload/lab_writer.h"

namespace agenthost {

// The lab keeps some facts twice: who blocks whom (v$lock's block,
// dba_waiters, v$session's blocking_session) and what a session waits for
// (v$session's copy of v$session_wait). Makes the copies agree with the
// locks and waits again, and lets the waits and locks age by seconds.
bool RefreshDerivedRows(LabWriter* lab, double seconds);

}  // namespace agenthost

#endif  // AGENTHOST_WORKLOAD_DERIVED_ROWS_H_
