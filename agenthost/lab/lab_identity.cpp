#include "agenthost/lab/lab_identity.h"

#include <cstdint>

#include "agenthost/lab/embedded_texts.h"

namespace agenthost {

namespace {

// The file header's application id that marks a lab ("DLAB").
const int kLabApplicationId = 0x444C4142;

// Which seed made a lab, kept as the file's user version: a lab made from
// another seed has other tables or views than this library expects.
int SeedDigest() {
  uint32_t hash = 2166136261u;  // FNV-1a
  for (const char* text : {kSeedSql, kDictionarySql}) {
    for (const char* c = text; *c != '\0'; ++c) {
      hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
    }
  }
  return static_cast<int>(hash & 0x7fffffff);
}

}  // namespace

int ReadLabIdentity(sqlite3* db, LabIdentity* identity) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db,
                              "SELECT application_id, user_version, (SELECT count(*) FROM "
                              "sqlite_schema) FROM pragma_application_id, pragma_user_version",
                              -1, &stmt, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    identity->marked = sqlite3_column_int(stmt, 0) == kLabApplicationId;
    identity->current_seed = identity->marked && sqlite3_column_int(stmt, 1) == SeedDigest();
    identity->objects = sqlite3_column_int(stmt, 2);
    rc = SQLITE_OK;
  }
  sqlite3_finalize(stmt);
  return rc;
}

std::string LabMarksSql() {
  return "PRAGMA application_id=" + std::to_string(kLabApplicationId) +
         ";PRAGMA user_version=" + std::to_string(SeedDigest());
}

}  // namespace agenthost
