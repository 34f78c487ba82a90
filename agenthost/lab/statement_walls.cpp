#include "agenthost/lab/statement_walls.h"

#include "agenthost/lab/client_pragmas.h"
#include "agenthost/lab/fixed_objects.h"

namespace agenthost {

namespace {

// Functions that load code or hand out and take in-process addresses.
const char* const kRefusedFunctions[] = {"load_extension", "fts3_tokenizer"};
// Functions that may spend seconds in one step, out of the clock's reach:
// SQLite's printf repeats a character as often as a width asks, even past
// the length bound. Oracle has neither.
const char* const kUnboundedFunctions[] = {"printf", "format"};

bool SameWord(const char* a, const char* b) { return a != nullptr && sqlite3_stricmp(a, b) == 0; }

std::string Outside(const std::string& what) {
  return "not authorized: " + what + " would reach outside the lab";
}

}  // namespace

int StatementWalls::Install(sqlite3* db) {
  int rc = SQLITE_OK;
  for (const auto& [option, value] : {std::pair(SQLITE_DBCONFIG_DEFENSIVE, 1),
                                      std::pair(SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0),
                                      std::pair(SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0),
                                      std::pair(SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0)}) {
    if (rc == SQLITE_OK) rc = sqlite3_db_config(db, option, value, nullptr);
  }
  sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kLengthLimit);
  // VACUUM needs one attached database, its own temporary one.
  sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 1);
  if (rc == SQLITE_OK) rc = sqlite3_set_authorizer(db, &StatementWalls::Authorize, this);
  if (rc == SQLITE_OK) sqlite3_progress_handler(db, kProgressInterval, &StatementWalls::Progress, this);
  return rc;
}

void StatementWalls::Start(bool host) {
  host_ = host;
  refusal_.clear();
  deadline_ = std::chrono::steady_clock::now() + time_limit_;
}

int StatementWalls::Authorize(void* self, int action, const char* first, const char* second,
                              const char* database, const char*) {
  auto* walls = static_cast<StatementWalls*>(self);
  switch (action) {
    case SQLITE_ATTACH:
      // SQLite names the file only when it is a literal: VACUUM's private
      // temporary database is the literal ''; anything else may be a file.
      return first != nullptr && *first == '\0' ? SQLITE_OK : walls->Refuse(Outside("ATTACH of a file"));
    case SQLITE_DETACH:
      return walls->Refuse(Outside("DETACH"));
    case SQLITE_FUNCTION:
      for (const char* name : kRefusedFunctions) {
        if (SameWord(second, name)) return walls->Refuse(Outside(std::string("the function ") + name));
      }
      for (const char* name : kUnboundedFunctions) {
        if (SameWord(second, name)) {
          return walls->Refuse(std::string("not authorized: the function ") + name +
                               ", whose work the lab's time limit cannot bound");
        }
      }
      return SQLITE_OK;
    case SQLITE_PRAGMA:
      if (IsClientPragma(first, second)) return SQLITE_OK;
      return walls->Refuse(std::string("not authorized: PRAGMA ") + (first != nullptr ? first : "") +
                           (second != nullptr ? " with a value" : "") +
                           " is not one of the pragmas that only read, which alone the lab runs");
    default:
      // Any other database is VACUUM's copy of the lab, or one that the
      // client attached empty; neither stands in front of the lab's names.
      // ALTER TABLE names its database first.
      database = action == SQLITE_ALTER_TABLE ? first : database;
      if (walls->host_ || !(SameWord(database, "main") || SameWord(database, "temp"))) return SQLITE_OK;
      return walls->GuardFixedObjects(action, first, second);
  }
}

int StatementWalls::GuardFixedObjects(int action, const char* first, const char* second) {
  const char* name = nullptr;
  switch (action) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_TEMP_VIEW:
    case SQLITE_DROP_VTABLE:
      name = first;
      break;
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_TEMP_TRIGGER:
      // The index or trigger by its own name, or by the table it is on.
      name = FixedObjectOf(first) != FixedObject::kNone ? first : second;
      break;
    case SQLITE_ALTER_TABLE:
      // The authorizer is not told a new name: a temporary table renamed
      // to a fixed one would stand in its place for every later statement.
      if (SameWord(first, "temp")) {
        return Refuse("not authorized: ALTER TABLE of a temporary table, which could put it in "
                      "place of a fixed one");
      }
      name = second;
      break;
    default:
      return SQLITE_OK;
  }
  const FixedObject kind = FixedObjectOf(name);
  return kind == FixedObject::kNone ? SQLITE_OK : Refuse(FixedObjectRefusal(kind, name));
}

int StatementWalls::Progress(void* self) { return static_cast<StatementWalls*>(self)->TimeIsUp() ? 1 : 0; }

int StatementWalls::Refuse(const std::string& text) {
  if (refusal_.empty()) refusal_ = text;
  return SQLITE_DENY;
}

}  // namespace agenthost
