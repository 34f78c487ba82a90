#ifndef AGENTHOST_CALLS_REUSED_CONNECTIONS_H_
#define AGENTHOST_CALLS_REUSED_CONNECTIONS_H_

#include <sys/types.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "agenthost/lab/lab_database.h"

namespace agenthost {

// A lab whose connections outlive their call: one given back clean (it ran
// only plain queries, nothing that can leave state on the connection) is
// kept open for the next call, unless another file now stands at the lab's
// path (a lab deleted and made anew, or a damaged one a forced reset
// replaced). A reset in place keeps them: its backup raises SQLite's schema
// cookie and writes through the log, whose index each connection reads at
// the start of every read, so a kept connection reads the new lab. Every
// other connection is closed as the lab closes it. Safe to use from any
// thread.
class ReusedConnections final : public LabDatabase {
 public:
  // At most this many connections are kept open, unused, at once.
  static constexpr size_t kMaxIdle = 64;

  // Connections of lab, the lab file at path.
  ReusedConnections(std::unique_ptr<LabDatabase> lab, std::string path);
  ~ReusedConnections() override;

  dovin::DbConnection* Connect(std::string* why) override;
  using LabDatabase::Connect;
  // The host's own connections are never kept: each may change the fixed
  // views, which no client's call may inherit.
  dovin::DbConnection* ConnectAsHost(std::string* why) override { return lab_->ConnectAsHost(why); }

  // Connections opened and connections reused since the start, for tests.
  size_t opened() const;
  size_t reused() const;

 private:
  class Reused;
  friend class Reused;

  // Keeps a connection given back clean, else closes it.
  void GiveBack(Reused* connection, bool clean);
  // A kept connection to the file now at path_, or nullptr.
  Reused* TakeIdle(dev_t device, ino_t inode);

  const std::unique_ptr<LabDatabase> lab_;
  const std::string path_;
  mutable std::mutex mutex_;
  std::vector<Reused*> idle_;
  size_t opened_ = 0;
  size_t reused_ = 0;
};

}  // namespace agenthost

#endif  // AGENTHOST_CALLS_REUSED_CONNECTIONS_H_
