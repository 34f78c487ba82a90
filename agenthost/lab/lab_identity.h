#ifndef AGENTHOST_LAB_LAB_IDENTITY_H_
#define AGENTHOST_LAB_LAB_IDENTITY_H_

#include <sqlite3.h>

#include <string>

namespace agenthost {

// The marks in an SQLite file's header that make it a lab of ours.
struct LabIdentity {
  bool marked = false;        // its application id is the lab's
  bool current_seed = false;  // and it was made from the seed built in here
  int objects = 0;            // tables, views, indexes and triggers
};

// Reads the marks of db's main file; SQLite's result code.
int ReadLabIdentity(sqlite3* db, LabIdentity* identity);

// The statements that mark a freshly seeded file as a lab of this seed.
std::string LabMarksSql();

}  // namespace agenthost

#endif  // AGENTHOST_LAB_LAB_IDENTITY_H_
