#include "agenthost/lab/statement_walls.h"

#include <cstring>

namespace agenthost {

namespace {

// Functions that load code or hand out and take in-process addresses.
const char* const kRefusedFunctions[] = {"load_extension", "fts3_tokenizer"};
// Pragmas that name folders outside the lab.
const char* const kRefusedPragmas[] = {"temp_store_directory", "data_store_directory"};

bool SameWord(const char* a, const char* b) { return a != nullptr && sqlite3_stricmp(a, b) == 0; }

// Virtual-machine instructions between looks at the clock.
const int kProgressInterval = 10000;

}  // namespace

int StatementWalls::Install(sqlite3* db) {
  int rc = SQLITE_OK;
  for (const auto& [option, value] : {std::pair(SQLITE_DBCONFIG_DEFENSIVE, 1),
                                      std::pair(SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0),
                                      std::pair(SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0),
                                      std::pair(SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0)}) {
    if (rc == SQLITE_OK) rc = sqlite3_db_config(db, option, value, nullptr);
  }
  if (rc == SQLITE_OK) rc = sqlite3_set_authorizer(db, &StatementWalls::Authorize, this);
  if (rc == SQLITE_OK) sqlite3_progress_handler(db, kProgressInterval, &StatementWalls::Progress, this);
  return rc;
}

void StatementWalls::Start() {
  refusal_.clear();
  deadline_ = std::chrono::steady_clock::now() + time_limit_;
}

int StatementWalls::Authorize(void* self, int action, const char* first, const char* second,
                              const char*, const char*) {
  auto* walls = static_cast<StatementWalls*>(self);
  switch (action) {
    case SQLITE_ATTACH:
      // VACUUM attaches an unnamed temporary database; any file is outside.
      return first == nullptr || *first == '\0' ? SQLITE_OK : walls->Refuse("ATTACH of a file");
    case SQLITE_DETACH:
      return walls->Refuse("DETACH");
    case SQLITE_FUNCTION:
      for (const char* name : kRefusedFunctions) {
        if (SameWord(second, name)) return walls->Refuse(std::string("the function ") + name);
      }
      return SQLITE_OK;
    case SQLITE_PRAGMA:
      for (const char* name : kRefusedPragmas) {
        if (SameWord(first, name)) return walls->Refuse(std::string("PRAGMA ") + name);
      }
      // Another journal mode would leave files beside the lab that a reader
      // who may not write cannot open.
      if (SameWord(first, "journal_mode") && second != nullptr) {
        return walls->Refuse("a change of the journal mode");
      }
      return SQLITE_OK;
    default:
      return SQLITE_OK;
  }
}

int StatementWalls::Progress(void* self) {
  auto* walls = static_cast<StatementWalls*>(self);
  return std::chrono::steady_clock::now() > walls->deadline_ ? 1 : 0;
}

int StatementWalls::Refuse(const std::string& what) {
  if (refusal_.empty()) refusal_ = what;
  return SQLITE_DENY;
}

}  // namespace agenthost
