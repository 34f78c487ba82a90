#include "agenthost/lab/lab_database.h"

#include "agenthost/lab/dialect_map.h"
#include "agenthost/lab/lab_connection.h"
#include "agenthost/lab/lab_file.h"

namespace agenthost {

namespace {

class OpenLab final : public LabDatabase {
 public:
  OpenLab(std::string path, DialectMap map, const LabSettings& settings)
      : path_(std::move(path)), map_(std::move(map)), settings_(settings) {}

  dovin::DbConnection* Connect(std::string* why) override {
    return LabConnection::Open(path_, &map_, settings_, LabConnection::Runner::kClient, why);
  }
  dovin::DbConnection* ConnectAsHost(std::string* why) override {
    return LabConnection::Open(path_, &map_, settings_, LabConnection::Runner::kHost, why);
  }

 private:
  const std::string path_;
  const DialectMap map_;  // read by every connection, written by none
  const LabSettings settings_;
};

}  // namespace

std::unique_ptr<LabDatabase> LabDatabase::Open(const std::string& path,
                                               const LabSettings& settings, std::string* error,
                                               bool* created) {
  DialectMap map;
  LabState state = InspectLabFile(path, settings, &map, error);
  if (state == LabState::kMissing) {
    if (!CreateLabFile(path, settings, error)) return nullptr;
    if (created != nullptr) *created = true;
    state = InspectLabFile(path, settings, &map, error);
  }
  if (state != LabState::kLab) return nullptr;
  return std::make_unique<OpenLab>(path, std::move(map), settings);
}

bool LabDatabase::Reset(const std::string& path, bool force, const LabSettings& settings,
                        std::string* error) {
  return ResetLabFile(path, force, settings, error);
}

}  // namespace agenthost
