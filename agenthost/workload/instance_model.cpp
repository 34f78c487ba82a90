/*
 * Mirrors the lab's sessions, open transactions and row waits in three maps keyed by sid, and
 * writes each change to the lab's lock, wait and session rows as well. Load fills the maps first;
 * Begin, Wait and Commit then move sessions through transactions, with Commit passing the row on
 * through Grant. NoticeEndedSessions goes the other way and takes over what has vanished from the
 * lab. The methods return false at the first statement that fails, the reason being in the
 * LabWriter's error(). A waiter has just one holder in the map, which is what lets CycleMembers
 * follow a simple chain.
 */
#include "agenthost/workload/instance_model.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace agenthost {
namespace {

// An empty text, which is how a null column arrives, reads as 0.
int64_t Integer(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

// An enqueue's name and mode as the p1 of its wait: 'TX' in the high bytes,
// exclusive (6) below.
constexpr int64_t kTxExclusiveWait = 1415053318;
// Lock modes as written to the lab: a TX lock is held or requested in mode 6, a TM lock is held in
// mode 3.
constexpr int kExclusive = 6;
constexpr int kRowExclusive = 3;

// The statement of the lab's v$sqlarea that changes a table's rows, which
// a session runs while it waits for one of them.
std::string UpdateOf(int64_t object_id) {
  // An empty result means no statement is known for the table; Wait then leaves the session's
  // sql_id alone.
  switch (object_id) {
    case 73412: return "8f2kq1a9wzx3d";  // ORDERS
    case 73420: return "3hy7b0ctf4n2u";  // PAYMENTS
    case 74050: return "9ra3c7vxe2q5h";  // GL_LEDGER
    case 74055: return "2tk8n6sjw1p4b";  // GL_PERIOD
    default: return "";
  }
}

}  // namespace

bool InstanceModel::Load(SeededRandom* random, std::string* error) {
  // The order of the queries counts: the table locks are matched to transactions that the query
  // before them has put in the map.
  bool read =
      lab_->Query("SELECT sid, \"serial#\", username, osuser, process, machine, program, module, "
                  "sql_id, type, status FROM v$session",
                  {}, [this](const std::vector<std::string>& row) {
                    Session& session = sessions[Integer(row[0])];
                    session.serial = Integer(row[1]);
                    session.username = row[2];
                    session.osuser = row[3];
                    session.process = row[4];
                    session.machine = row[5];
                    session.program = row[6];
                    session.module = row[7];
                    session.sql_id = row[8];
                    session.background = row[9] == "BACKGROUND";
                    session.active = row[10] == "ACTIVE";
                  }) &&
      lab_->Query("SELECT sid, id1, id2 FROM v$lock WHERE type = 'TX' AND lmode > 0", {},
                  [this](const std::vector<std::string>& row) {
                    Transaction& transaction = transactions[Integer(row[0])];
                    transaction.id1 = Integer(row[1]);
                    transaction.id2 = Integer(row[2]);
                  }) &&
      lab_->Query("SELECT sid, MIN(id1) FROM v$lock WHERE type = 'TM' AND lmode > 0 GROUP BY sid",
                  {}, [this](const std::vector<std::string>& row) {
                    // A table lock without a TX lock makes no transaction and is passed over.
                    // Where a session has locked several tables, the query gives the lowest object
                    // id.
                    auto found = transactions.find(Integer(row[0]));
                    if (found != transactions.end()) found->second.object_id = Integer(row[1]);
                  }) &&
      lab_->Query("SELECT w.sid, MIN(h.sid) FROM v$lock w JOIN v$lock h ON h.type = 'TX' "
                  "AND h.id1 = w.id1 AND h.id2 = w.id2 AND h.lmode > 0 AND h.sid <> w.sid "
                  "WHERE w.type = 'TX' AND w.request > 0 GROUP BY w.sid",
                  {}, [this](const std::vector<std::string>& row) {
                    // With several holders of the same lock, the lowest sid stands for them.
                    waits[Integer(row[0])] = Integer(row[1]);
                  });
  if (!read) {
    *error = "cannot read the lab's sessions and locks: " + lab_->error();
    return false;
  }
  for (auto& [sid, transaction] : transactions) {
    // The draw is itself an instant on the workload's clock, not added to a current time, so Load
    // belongs at its start. Transactions whose session waits keep -1 until the wait ends.
    if (!waits.count(sid)) transaction.commit_at = static_cast<double>(random->Between(60, 240));
  }
  return true;
}

bool InstanceModel::NoticeEndedSessions(double now, SeededRandom* random) {
  std::map<int64_t, int64_t> present;
  if (!lab_->Query("SELECT sid, \"serial#\" FROM v$session", {},
                   [&present](const std::vector<std::string>& row) {
                     present[Integer(row[0])] = Integer(row[1]);
                   })) {
    return false;
  }
  // Collected first, because erasing from sessions inside the loop over it would invalidate the
  // iterator.
  std::vector<int64_t> ended;
  for (const auto& [sid, session] : sessions) {
    auto found = present.find(sid);
    // A sid that is back with another serial number belongs to a new session, so the old one
    // counts as ended too.
    if (found == present.end() || found->second != session.serial) ended.push_back(sid);
  }
  for (int64_t sid : ended) {
    // Read before the transaction is erased: waiters that begin their own transaction below do so
    // on this table.
    const int64_t object = transactions.count(sid) ? transactions[sid].object_id : 0;
    sessions.erase(sid);
    transactions.erase(sid);
    waits.erase(sid);
    // The kill removed the waits for its locks already; the waiters go on.
    std::vector<int64_t> waiters;
    for (const auto& [waiter, holder] : waits) {
      if (holder == sid) waiters.push_back(waiter);
    }
    // Unlike after a commit, every waiter goes on at once. If 20 ends while 31 and 44 wait for it,
    // both leave the map, each begins a transaction if it has none, and each commits 5 to 25
    // seconds from now.
    for (int64_t waiter : waiters) {
      waits.erase(waiter);
      if (!transactions.count(waiter) && !Begin(waiter, object, -1, random)) return false;
      transactions[waiter].commit_at = now + static_cast<double>(random->Between(5, 25));
      if (!SetActivity(waiter, true)) return false;
    }
  }
  return true;
}

bool InstanceModel::AddLock(int64_t sid, const char* type, int64_t id1, int64_t id2,
                               int lmode, int request) {
  // Sixteen hex digits and the terminating zero. Both addresses carry the same running number and
  // differ in one letter: lock 1 gets 00000000C0000001 and 00000000D0000001.
  char addr[17];
  char kaddr[17];
  std::snprintf(addr, sizeof addr, "00000000C%07llX", static_cast<unsigned long long>(next_lock_));
  std::snprintf(kaddr, sizeof kaddr, "00000000D%07llX", static_cast<unsigned long long>(next_lock_));
  ++next_lock_;
  return lab_->Execute(
      "INSERT INTO lab_lock (addr, kaddr, sid, type, id1, id2, lmode, request, ctime) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)",
      {std::string(addr), std::string(kaddr), sid, std::string(type), id1, id2,
       static_cast<int64_t>(lmode), static_cast<int64_t>(request)});
}

bool InstanceModel::LockObject(int64_t sid, int64_t object_id) {
  // The sid has to be a known one, as the lookup would otherwise add an empty session.
  const Session& session = sessions[sid];
  auto own = transactions.find(sid);
  // A waiter without a transaction of its own is entered with zeros; Begin calls this again once
  // it has one.
  const int64_t id1 = own == transactions.end() ? 0 : own->second.id1;
  const int64_t sequence = own == transactions.end() ? 0 : own->second.id2;
  // Deleting first keeps one row per session and table when the lock is entered a second time.
  return lab_->Execute("DELETE FROM v$locked_object WHERE session_id = ? AND object_id = ?",
                       {sid, object_id}) &&
         lab_->Execute(
             "INSERT INTO v$locked_object (xidusn, xidslot, xidsqn, object_id, session_id, "
             "oracle_username, os_user_name, process, locked_mode) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {id1 >> 16, id1 & 0xffff, sequence, object_id, sid, session.username,
              session.osuser, session.process, static_cast<int64_t>(kRowExclusive)});
}

bool InstanceModel::Begin(int64_t sid, int64_t object_id, double commit_at,
                          SeededRandom* random) {
  // The map entry is filled before the statements, since LockObject reads the transaction's ids
  // from it. A transaction already there under sid is overwritten.
  Transaction& transaction = transactions[sid];
  // Segment in the high part, slot in the low 16 bits: segment 3 and slot 5 make 3 * 65536 + 5 =
  // 196613.
  transaction.id1 = (random->Between(1, 10) << 16) | random->Between(0, 47);
  // Segment and slot may be drawn again, but the running sequence keeps transactions begun here
  // apart.
  transaction.id2 = next_sequence_++;
  transaction.object_id = object_id;
  transaction.commit_at = commit_at;
  // A waiter that gets its row holds the table's lock already.
  return lab_->Execute("DELETE FROM lab_lock WHERE sid = ? AND type = 'TM' AND id1 = ?",
                       {sid, object_id}) &&
         AddLock(sid, "TM", object_id, 0, kRowExclusive, 0) &&
         AddLock(sid, "TX", transaction.id1, transaction.id2, kExclusive, 0) &&
         LockObject(sid, object_id);
}

bool InstanceModel::Wait(int64_t waiter, int64_t holder) {
  // The holder must have a transaction; at() throws otherwise, before anything has been changed.
  const Transaction& held = transactions.at(holder);
  auto own = transactions.find(waiter);
  // A waiter whose own transaction is on this table holds its TM lock already, and a second one
  // would be a duplicate.
  const bool same_table = own != transactions.end() && own->second.object_id == held.object_id;
  waits[waiter] = holder;
  Session& session = sessions[waiter];
  session.active = true;
  if (!UpdateOf(held.object_id).empty()) session.sql_id = UpdateOf(held.object_id);
  // The request carries the holder's id1 and id2 with lmode 0. These equal ids are the only link
  // between the two in the lab, and RefreshDerivedRows joins on them to find the blocker.
  return AddLock(waiter, "TX", held.id1, held.id2, 0, kExclusive) &&
         (same_table || AddLock(waiter, "TM", held.object_id, 0, kRowExclusive, 0)) &&
         (same_table || LockObject(waiter, held.object_id)) &&
         lab_->Execute(
             "UPDATE v$session_wait SET \"seq#\" = \"seq#\" + 1, "
             "event = 'enq: TX - row lock contention', p1text = 'name|mode', p1 = ?, "
             "p2text = 'usn<<16 | slot', p2 = ?, p3text = 'sequence', p3 = ?, "
             "wait_class = 'Application', wait_time = 0, seconds_in_wait = 0, "
             "state = 'WAITING' WHERE sid = ?",
             {kTxExclusiveWait, held.id1, held.id2, waiter}) &&
         lab_->Execute("UPDATE v$session SET status = 'ACTIVE', command = 6, sql_id = ? "
                       "WHERE sid = ?",
                       {session.sql_id.empty() ? SqlValue(nullptr) : SqlValue(session.sql_id),
                        waiter});
}

bool InstanceModel::Grant(int64_t waiter, double now, SeededRandom* random) {
  // Needs both the wait and the holder's transaction still in the maps, which is why Commit calls
  // Grant before it erases anything.
  const int64_t object = transactions.at(waits.at(waiter)).object_id;
  waits.erase(waiter);
  // Removes only the request; locks that the waiter holds in its own transaction stay.
  if (!lab_->Execute("DELETE FROM lab_lock WHERE sid = ? AND type = 'TX' AND request > 0",
                     {waiter})) {
    return false;
  }
  // A waiter with a transaction goes on in it, another begins one on the holder's table. The -1
  // passed here is replaced by the next line in either case.
  if (!transactions.count(waiter) && !Begin(waiter, object, -1, random)) return false;
  transactions[waiter].commit_at = now + static_cast<double>(random->Between(5, 25));
  return SetActivity(waiter, true);
}

bool InstanceModel::Commit(int64_t sid, double now, SeededRandom* random) {
  std::vector<int64_t> waiters;
  // The map runs by sid, so the first in line is the waiter with the lowest sid, not the one that
  // has waited longest.
  for (const auto& [waiter, holder] : waits) {
    if (holder == sid) waiters.push_back(waiter);
  }
  // The first in line gets the row before its holder's locks are gone.
  if (!waiters.empty() && !Grant(waiters.front(), now, random)) return false;
  if (!lab_->Execute("DELETE FROM lab_lock WHERE sid = ? AND type IN ('TX', 'TM')", {sid}) ||
      !lab_->Execute("DELETE FROM v$locked_object WHERE session_id = ?", {sid})) {
    return false;
  }
  transactions.erase(sid);
  if (!SetActivity(sid, false)) return false;
  // Starts at 1, as the first waiter has its row. If 12 commits while 20, 31 and 44 wait, 20 is
  // granted and 31 and 44 now wait for 20.
  for (size_t i = 1; i < waiters.size(); ++i) {
    const int64_t next = waiters.front();
    // Grant has made sure that this transaction exists.
    const Transaction& held = transactions.at(next);
    waits[waiters[i]] = next;
    // The pending request has to take the new holder's ids, or the lab would show a wait for a
    // lock that no one holds. The wait's parameters name the same ids, and both clocks start
    // again.
    if (!lab_->Execute("UPDATE lab_lock SET id1 = ?, id2 = ?, ctime = 0 "
                       "WHERE sid = ? AND type = 'TX' AND request > 0",
                       {held.id1, held.id2, waiters[i]}) ||
        !lab_->Execute("UPDATE v$session_wait SET p2 = ?, p3 = ?, seconds_in_wait = 0 "
                       "WHERE sid = ?",
                       {held.id1, held.id2, waiters[i]})) {
      return false;
    }
  }
  return true;
}

bool InstanceModel::SetActivity(int64_t sid, bool active) {
  sessions[sid].active = active;
  // An active session shows a finished short read, which RefreshDerivedRows does not age, while an
  // idle one shows a wait that does grow older. Multiplying the sid gives each session a block
  // number of its own.
  const bool waited = active ? lab_->Execute(
      "UPDATE v$session_wait SET \"seq#\" = \"seq#\" + 1, event = 'db file sequential read', "
      "p1text = 'file#', p1 = 5, p2text = 'block#', p2 = sid * 7919, "
      "p3text = 'blocks', p3 = 1, wait_class = 'User I/O', wait_time = 1, "
      "seconds_in_wait = 0, state = 'WAITED SHORT TIME' WHERE sid = ?", {sid}) :
      lab_->Execute(
      "UPDATE v$session_wait SET \"seq#\" = \"seq#\" + 1, "
      "event = 'SQL*Net message from client', p1text = 'driver id', p1 = 1413697536, "
      "p2text = '#bytes', p2 = 1, p3text = NULL, p3 = 0, wait_class = 'Idle', wait_time = 0, "
      "seconds_in_wait = 0, state = 'WAITING' WHERE sid = ?", {sid});
  return waited && lab_->Execute("UPDATE v$session SET status = ?, command = ? WHERE sid = ?",
                                 {std::string(active ? "ACTIVE" : "INACTIVE"),
                                  static_cast<int64_t>(active ? 3 : 0), sid});
}

bool InstanceModel::Free(int64_t sid) const {
  auto found = sessions.find(sid);
  // A sid that is not in the map is not free either.
  return found != sessions.end() && !found->second.background && !transactions.count(sid) &&
         !waits.count(sid);
}

std::set<int64_t> InstanceModel::CycleMembers() const {
  std::set<int64_t> members;
  for (const auto& [start, first] : waits) {
    int64_t at = first;
    // Follows the one holder of each waiter until it is back at start or the chain ends. The limit
    // on hops stops a chain that runs into a cycle without start in it: with 1 and 2 waiting for
    // each other and 3 for 1, the walk from 3 gives up after four looks, and the result is 1 and
    // 2.
    for (size_t hops = 0; hops <= waits.size(); ++hops) {
      if (at == start) {
        members.insert(start);
        break;
      }
      auto next = waits.find(at);
      if (next == waits.end()) break;
      at = next->second;
    }
  }
  return members;
}

}  // namespace agenthost
