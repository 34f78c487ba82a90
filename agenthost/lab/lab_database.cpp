/*
 * Opens a lab in stages: the file is inspected, built from the seed when missing and inspected
 * again, and only a file judged to be a lab yields an object. That object keeps just a path and
 * settings, both const, and hands them to LabConnection for each connection, so threads share no
 * changing state through it.
 */
#include "agenthost/lab/lab_database.h"

#include "agenthost/lab/lab_connection.h"
#include "agenthost/lab/lab_file.h"

namespace agenthost {

namespace {

class OpenLab final : public LabDatabase {
 public:
  OpenLab(std::string path, const LabSettings& settings)
      : path_(std::move(path)), settings_(settings) {}

  dovin::DbConnection* Connect(std::string* why) override {
    return LabConnection::Open(path_, settings_, LabConnection::Runner::kClient, why);
  }
  dovin::DbConnection* ConnectAsHost(std::string* why) override {
    return LabConnection::Open(path_, settings_, LabConnection::Runner::kHost, why);
  }

 private:
  const std::string path_;
  const LabSettings settings_;
};

}  // namespace

std::unique_ptr<LabDatabase> LabDatabase::Open(const std::string& path,
                                               const LabSettings& settings, std::string* error,
                                               bool* created) {
  LabState state = InspectLabFile(path, settings, error);
  if (state == LabState::kMissing) {
    if (!CreateLabFile(path, settings, error)) return nullptr;
    if (created != nullptr) *created = true;
    // CreateLabFile also succeeds when another process put its file at path first, so whatever
    // stands there now is judged afresh.
    state = InspectLabFile(path, settings, error);
  }
  if (state != LabState::kLab) return nullptr;
  return std::make_unique<OpenLab>(path, settings);
}

bool LabDatabase::Reset(const std::string& path, bool force, const LabSettings& settings,
                        std::string* error) {
  return ResetLabFile(path, force, settings, error);
}

}  // namespace agenthost
