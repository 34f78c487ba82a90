#include "agenthost/lab/lab_database.h"

#include "agenthost/lab/dialect_map.h"
#include "agenthost/lab/lab_connection.h"
#include "agenthost/lab/lab_file.h"

namespace agenthost {

namespace {

class OpenLab final : public LabDatabase {
 public:
  OpenLab(std::string path, DialectMap map) : path_(std::move(path)), map_(std::move(map)) {}

  dovin::DbConnection* Connect() override { return LabConnection::Open(path_, &map_); }

 private:
  const std::string path_;
  const DialectMap map_;  // read by every connection, written by none
};

}  // namespace

std::unique_ptr<LabDatabase> LabDatabase::Open(const std::string& path, std::string* error) {
  DialectMap map;
  if (!PrepareLabFile(path, false, &map, error)) return nullptr;
  return std::make_unique<OpenLab>(path, std::move(map));
}

bool LabDatabase::Reset(const std::string& path, std::string* error) {
  return PrepareLabFile(path, true, nullptr, error);
}

}  // namespace agenthost
