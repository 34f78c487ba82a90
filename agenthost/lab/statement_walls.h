#ifndef AGENTHOST_LAB_STATEMENT_WALLS_H_
#define AGENTHOST_LAB_STATEMENT_WALLS_H_

#include <sqlite3.h>

#include <chrono>
#include <string>

namespace agenthost {

// Keeps every statement on one connection inside its lab: nothing reaches
// another file (ATTACH of a file, DETACH, VACUUM INTO, path pragmas) or
// the process's memory (extensions, tokenizer addresses), the schema cannot
// be corrupted by hand, and a statement stops after a time limit. The
// statement may still change the lab, as the database's user could.
class StatementWalls {
 public:
  explicit StatementWalls(int time_limit_ms) : time_limit_(time_limit_ms) {}
  StatementWalls(const StatementWalls&) = delete;
  StatementWalls& operator=(const StatementWalls&) = delete;

  // Puts the walls on db, which must not outlive this object. SQLite's
  // result code.
  int Install(sqlite3* db);
  // Starts the clock of the statement about to run, and forgets the last
  // refusal.
  void Start();

  // Why the last statement was refused ("ATTACH of a file"), or "".
  const std::string& refusal() const { return refusal_; }
  int time_limit_ms() const { return static_cast<int>(time_limit_.count()); }

 private:
  static int Authorize(void* self, int action, const char* first, const char* second,
                       const char* database, const char* trigger);
  static int Progress(void* self);
  int Refuse(const std::string& what);

  const std::chrono::milliseconds time_limit_;
  std::chrono::steady_clock::time_point deadline_;
  std::string refusal_;
};

}  // namespace agenthost

#endif  // AGENTHOST_LAB_STATEMENT_WALLS_H_
