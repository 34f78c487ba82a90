#ifndef AGENTHOST_LAB_STATEMENT_WALLS_H_
#define AGENTHOST_LAB_STATEMENT_WALLS_H_

#include <sqlite3.h>

#include <chrono>
#include <string>

namespace agenthost {

// Keeps every statement on one connection inside its lab: nothing reaches
// another file (ATTACH of any file, DETACH, VACUUM INTO) or the process
// (pragmas other than those that read, extensions, tokenizer addresses,
// functions whose one step the clock cannot stop),
// the schema cannot be corrupted by hand, no value grows past a bound, and
// a statement stops after a time limit. A client's statement may change
// its own tables but not the fixed objects (see fixed_objects.h), which
// only the host's statements change.
class StatementWalls {
 public:
  // The longest text or blob a statement may make. It bounds the cost of
  // one step: replace() or instr() of two such values, the costliest,
  // takes about 0.1 s.
  static constexpr int kLengthLimit = 128 << 10;
  // Virtual-machine instructions between looks at the clock: a row costs
  // a few dozen, so the clock is read every few rows.
  static constexpr int kProgressInterval = 100;

  explicit StatementWalls(int time_limit_ms) : time_limit_(time_limit_ms) {}
  StatementWalls(const StatementWalls&) = delete;
  StatementWalls& operator=(const StatementWalls&) = delete;

  // Puts the walls on db, which must not outlive this object. SQLite's
  // result code.
  int Install(sqlite3* db);
  // Starts the clock of the statement about to run, the host's or a
  // client's, and forgets the last refusal.
  void Start(bool host);

  // The lab's words for why the last statement was refused, or "".
  const std::string& refusal() const { return refusal_; }
  int time_limit_ms() const { return static_cast<int>(time_limit_.count()); }
  // Whether the clock of the statement has run out.
  bool TimeIsUp() const { return std::chrono::steady_clock::now() > deadline_; }

 private:
  static int Authorize(void* self, int action, const char* first, const char* second,
                       const char* database, const char* trigger);
  static int Progress(void* self);
  // The refusal of a client's action on a fixed object, or SQLITE_OK.
  int GuardFixedObjects(int action, const char* first, const char* second);
  int Refuse(const std::string& text);

  const std::chrono::milliseconds time_limit_;
  // No limit until the first statement starts: the lab's own look at it.
  std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::time_point::max();
  bool host_ = false;
  std::string refusal_;
};

}  // namespace agenthost

#endif  // AGENTHOST_LAB_STATEMENT_WALLS_H_
