/*
 * Turns a decoded reply into a picture file: the graph is built and drawn in memory, and WriteFile
 * then puts the finished bytes at the path.
 */
#include "agenthost/picture/deadlock_picture.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "agenthost/picture/deadlock_graph.h"

namespace agenthost {
namespace {

bool WriteFile(const std::string& path, const std::string& bytes, std::string* error) {
  struct stat status;
  // Has to be asked before fopen, which creates a missing file; afterwards a new file and an old
  // one look alike.
  const bool existed = stat(path.c_str(), &status) == 0;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose may change errno, so the reason for a failed write is kept first.
  const int write_errno = errno;
  // fclose writes out what is still buffered, so a full disk may show only here, after fwrite has
  // reported success. It runs after a failed write too, to release the file.
  const bool closed = std::fclose(file) == 0;
  if (written && closed) return true;
  *error = "cannot write " + path + ": " + std::strerror(written ? errno : write_errno);
  if (!existed) std::remove(path.c_str());  // never a file or device of someone else
  return false;
}

}  // namespace

bool WriteDeadlockPicture(const RecordSet& reply, PictureFormat format, const std::string& path,
                          std::string* error) {
  std::unique_ptr<DeadlockGraph> graph = DeadlockGraph::FromReply(reply, error);
  if (graph == nullptr) return false;
  // Drawn before the file is opened, so that a failure leaves no file.
  std::string picture;
  if (format == PictureFormat::kDot) {
    picture = graph->WriteDot();
  } else if (!graph->RenderSvg(&picture, error)) {
    return false;
  }
  return WriteFile(path, picture, error);
}

}  // namespace agenthost
