#include "agenthost/calls/reused_connections.h"

#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <new>

namespace agenthost {
namespace {

// A statement that ends with itself: a query that neither writes the
// connection's settings nor opens a transaction or a temporary object.
bool IsPlainQuery(const char* sql) {
  if (sql == nullptr) return false;
  while (std::isspace(static_cast<unsigned char>(*sql))) ++sql;
  const auto starts = [sql](const char* word, size_t length) {
    return strncasecmp(sql, word, length) == 0 &&
           !std::isalnum(static_cast<unsigned char>(sql[length])) && sql[length] != '_';
  };
  return starts("select", 6) || starts("with", 4);
}

bool FileAt(const std::string& path, struct stat* file) {
  const int saved = errno;
  const bool found = stat(path.c_str(), file) == 0;
  errno = saved;
  return found;
}

}  // namespace

// The lab's connection as the plug-in sees it: Release gives it back to the
// pool instead of closing it.
class ReusedConnections::Reused final : public dovin::DbConnection {
 public:
  Reused(ReusedConnections* pool, dovin::DbConnection* inner, dev_t device, ino_t inode)
      : pool_(pool), inner_(inner), device_(device), inode_(inode) {}

  int Execute(const char* sql) override {
    clean_ = false;
    return inner_->Execute(sql);
  }
  dovin::RecordReader* OpenQuery(const char* sql) override {
    if (!IsPlainQuery(sql)) clean_ = false;
    return inner_->OpenQuery(sql);
  }
  void Release() override { pool_->GiveBack(this, clean_); }
  const char* LastErrorText() override { return inner_->LastErrorText(); }

  bool Of(dev_t device, ino_t inode) const { return device == device_ && inode == inode_; }
  void Reuse() { clean_ = true; }
  // Closes the lab's connection and this.
  void Close() {
    inner_->Release();
    delete this;
  }

 private:
  ~Reused() = default;

  ReusedConnections* const pool_;
  dovin::DbConnection* const inner_;
  const dev_t device_;
  const ino_t inode_;
  bool clean_ = true;
};

ReusedConnections::ReusedConnections(std::unique_ptr<LabDatabase> lab, std::string path)
    : lab_(std::move(lab)), path_(std::move(path)) {
  idle_.reserve(kMaxIdle);  // so that keeping a connection never allocates
}

ReusedConnections::~ReusedConnections() {
  for (Reused* connection : idle_) connection->Close();
}

dovin::DbConnection* ReusedConnections::Connect(std::string* why) {
  // The file is looked at before a connection opens it: should another
  // file replace it between the two, the connection is taken for the old file
  // and closed at its next use, never kept for the wrong one.
  struct stat file;
  const bool found = FileAt(path_, &file);
  if (found) {
    if (Reused* kept = TakeIdle(file.st_dev, file.st_ino)) return kept;
  }
  dovin::DbConnection* inner = lab_->Connect(why);
  if (inner == nullptr) return nullptr;
  Reused* connection = new (std::nothrow)
      Reused(this, inner, found ? file.st_dev : 0, found ? file.st_ino : 0);
  if (connection == nullptr) {
    inner->Release();
    errno = ENOMEM;
    if (why != nullptr) *why = "out of memory";
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  ++opened_;
  return connection;
}

ReusedConnections::Reused* ReusedConnections::TakeIdle(dev_t device, ino_t inode) {
  std::vector<Reused*> stale;
  Reused* kept = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    while (!idle_.empty() && kept == nullptr) {
      Reused* connection = idle_.back();
      idle_.pop_back();
      if (connection->Of(device, inode)) {
        kept = connection;
        ++reused_;
      } else {
        stale.push_back(connection);
      }
    }
  }
  for (Reused* connection : stale) connection->Close();
  if (kept != nullptr) kept->Reuse();
  return kept;
}

void ReusedConnections::GiveBack(Reused* connection, bool clean) {
  if (clean) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (idle_.size() < kMaxIdle) {
      idle_.push_back(connection);
      return;
    }
  }
  connection->Close();
}

size_t ReusedConnections::opened() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return opened_;
}

size_t ReusedConnections::reused() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return reused_;
}

}  // namespace agenthost
