#ifndef AGENTHOST_LAB_LAB_TEST_SUPPORT_H_
#define AGENTHOST_LAB_LAB_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "agenthost/lab/lab_database.h"
#include "host/db_connection.h"
#include "host/record_reader.h"

namespace agenthost {

// A connection given back with Release when it goes.
struct ReleaseConnection {
  void operator()(dovin::DbConnection* connection) const { connection->Release(); }
};
using Connection = std::unique_ptr<dovin::DbConnection, ReleaseConnection>;

// A result set read to its end, texts as the lab gave them (GBK).
struct Table {
  std::vector<std::string> names;
  std::vector<char> types;
  std::vector<int> widths;
  std::vector<std::vector<std::string>> rows;

  // The values of the named column, row by row.
  std::vector<std::string> Column(const std::string& name) const;
};

// Runs sql on connection and reads all of its result; a failure is a test
// failure, with the lab's error text.
Table Query(dovin::DbConnection* connection, const std::string& sql);

// A fresh directory for each test, removed after it, with a lab in it.
class LabTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string PathOf(const std::string& name) const { return directory_ + "/" + name; }
  Connection Connect();
  // A query on a connection of its own.
  Table QueryLab(const std::string& sql);
  int CountRows(const std::string& table);

  std::string directory_;
  std::string lab_path_;
  std::unique_ptr<LabDatabase> lab_;
};

}  // namespace agenthost

#endif  // AGENTHOST_LAB_LAB_TEST_SUPPORT_H_
