#include "agenthost/lab/client_pragmas.h"

#include <sqlite3.h>

#include <cstddef>

namespace agenthost {

namespace {

// Pragmas that read whatever their argument names.
const char* const kReadersOfAnArgument[] = {
    "collation_list", "compile_options",   "database_list", "foreign_key_check",
    "foreign_key_list", "function_list",   "index_info",    "index_list",
    "index_xinfo",    "integrity_check",   "module_list",   "pragma_list",
    "quick_check",    "table_info",        "table_list",    "table_xinfo",
};

// Pragmas that read without an argument and set something with one.
const char* const kReadersWithoutArgument[] = {
    "application_id",  "auto_vacuum",       "automatic_index", "busy_timeout",
    "cache_size",      "cache_spill",       "cell_size_check", "data_version",
    "defer_foreign_keys", "encoding",       "foreign_keys",    "freelist_count",
    "hard_heap_limit", "ignore_check_constraints", "journal_mode", "journal_size_limit",
    "legacy_alter_table", "locking_mode",   "max_page_count",  "mmap_size",
    "page_count",      "page_size",         "query_only",      "recursive_triggers",
    "reverse_unordered_selects", "schema_version", "secure_delete", "soft_heap_limit",
    "synchronous",     "temp_store",        "threads",         "trusted_schema",
    "user_version",    "wal_autocheckpoint",
};

template <size_t N>
bool Names(const char* const (&list)[N], const char* name) {
  for (const char* entry : list) {
    if (sqlite3_stricmp(entry, name) == 0) return true;
  }
  return false;
}

}  // namespace

// For example, table_info passes with the argument "notes", and user_version passes with nullptr
// but not with "5", which would set it. An empty argument is not nullptr and so counts as one.
bool IsClientPragma(const char* name, const char* argument) {
  if (name == nullptr) return false;
  return Names(kReadersOfAnArgument, name) ||
         (argument == nullptr && Names(kReadersWithoutArgument, name));
}

}  // namespace agenthost
