/*
 * Gives each lab test a lab in a directory of its own, and ways to query it. SetUp opens the lab,
 * Connect hands out connections that release themselves, and Query copies a result into a Table
 * that outlives both reader and connection.
 */
#include "agenthost/lab/lab_test_support.h"

#include <stdlib.h>

#include <filesystem>

namespace agenthost {

// The name must match exactly, letter case included; of equal names the first counts.
std::vector<std::string> Table::Column(const std::string& name) const {
  std::vector<std::string> values;
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] != name) continue;
    for (const auto& row : rows) values.push_back(row[i]);
    return values;
  }
  ADD_FAILURE() << "no column " << name;
  return values;
}

Table Query(dovin::DbConnection* connection, const std::string& sql) {
  Table table;
  dovin::RecordReader* result = connection->OpenQuery(sql.c_str());
  if (result == nullptr) {
    ADD_FAILURE() << "query failed: " << connection->LastErrorText() << "\n" << sql;
    return table;
  }
  for (int i = 0; i < result->ColumnCount(); ++i) {
    table.names.push_back(result->ColumnName(i));
    table.types.push_back(result->ColumnType(i));
    table.widths.push_back(result->ColumnWidth(i));
  }
  // The reader already stands on its first row, so the end is tested before the first Next.
  for (; !result->IsEof(); result->Next()) {
    std::vector<std::string> row;
    for (int i = 0; i < result->ColumnCount(); ++i) {
      // Raw values may hold zero bytes, at which a C string would stop, so their length is taken
      // along.
      if (result->ColumnType(i) == 'R') {
        int length = 0;
        const void* bytes = result->RawAt(i, &length);
        row.emplace_back(static_cast<const char*>(bytes), length);
      } else {
        row.push_back(result->StringAt(i));
      }
    }
    table.rows.push_back(std::move(row));
  }
  result->Destroy();
  return table;
}

void LabTest::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lab_test.XXXXXX").string();
  // mkdtemp writes the final name into pattern; directory_ is set only once that worked.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  directory_ = pattern;
  lab_path_ = PathOf("lab.db");
  std::string error;
  lab_ = LabDatabase::Open(lab_path_, &error);
  ASSERT_NE(lab_, nullptr) << error;
}

void LabTest::TearDown() {
  // The lab closes before its files are removed.
  lab_.reset();
  if (!directory_.empty()) std::filesystem::remove_all(directory_);
}

Connection LabTest::Connect() {
  dovin::DbConnection* connection = lab_->Connect();
  EXPECT_NE(connection, nullptr);
  return Connection(connection);
}

Table LabTest::QueryLab(const std::string& sql) { return Query(Connect().get(), sql); }

int LabTest::CountRows(const std::string& table) {
  Table count = QueryLab("SELECT count(*) FROM " + table);
  // -1 cannot be mistaken for a count.
  return count.rows.empty() ? -1 : std::stoi(count.rows[0][0]);
}

}  // namespace agenthost
