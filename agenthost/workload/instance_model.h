#ifndef AGENTHOST_WORKLOAD_INSTANCE_MODEL_H_
#define AGENTHOST_WORKLOAD_INSTANCE_MODEL_H_

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "agenthost/workload/lab_writer.h"
#include "agenthost/workload/seeded_random.h"

namespace agenthost {

// The workload's picture of the lab's sessions, their transactions and who
// waits for whom, kept in step with the lab: every change here is written
// there in the same breath. Times are the instance's seconds since the
// workload began.
class InstanceModel {
 public:
  struct Session {
    int64_t serial = 0;
    std::string username, osuser, process, machine, program, module, sql_id;
    bool background = false;
    bool active = false;
  };
  struct Transaction {
    int64_t id1 = 0, id2 = 0;  // the TX lock's: undo segment << 16 | slot, sequence
    int64_t object_id = 0;     // the table it changes (its TM lock)
    double commit_at = -1;     // < 0: not before the session stops waiting
  };

  explicit InstanceModel(LabWriter* lab) : lab_(lab) {}

  // Reads the lab's sessions, their transactions and waits; a transaction
  // found idle commits within a few minutes.
  bool Load(SeededRandom* random, std::string* error);
  // Learns which sessions someone else ended (a kill): their rows are gone
  // and those who waited for them go on.
  bool NoticeEndedSessions(double now, SeededRandom* random);

  // sid begins a transaction on object_id, committed at commit_at (< 0:
  // when its wait ends).
  bool Begin(int64_t sid, int64_t object_id, double commit_at, SeededRandom* random);
  // waiter requests the row that holder's transaction has locked.
  bool Wait(int64_t waiter, int64_t holder);
  // sid commits: its locks go, the first of its waiters gets the row and
  // the others now wait for that one.
  bool Commit(int64_t sid, double now, SeededRandom* random);
  // Sets what sid is doing as v$session and v$session_wait show it.
  bool SetActivity(int64_t sid, bool active);

  // Adds a lock that sid holds (lmode) or requests (request).
  bool AddLock(int64_t sid, const char* type, int64_t id1, int64_t id2, int lmode, int request);

  bool Free(int64_t sid) const;  // a user session in no transaction, waiting for no one
  std::set<int64_t> CycleMembers() const;

  LabWriter* lab() const { return lab_; }
  std::map<int64_t, Session> sessions;
  std::map<int64_t, Transaction> transactions;  // by the sid that holds it
  std::map<int64_t, int64_t> waits;             // waiter sid -> holder sid

 private:
  bool LockObject(int64_t sid, int64_t object_id);
  // The waiter's row is granted: it goes on, and commits soon if it holds a
  // transaction of its own.
  bool Grant(int64_t waiter, double now, SeededRandom* random);

  LabWriter* lab_;
  int64_t next_lock_ = 1;
  int64_t next_sequence_ = 20000;
};

}  // namespace agenthost

#endif  // AGENTHOST_WORKLOAD_INSTANCE_MODEL_H_
