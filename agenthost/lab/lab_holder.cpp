/*
 * Finds lock holders by matching the file's device and inode against the lines of /proc/locks,
 * which names files by number and not by path. Lines that do not parse and locks outside SQLite's
 * lock bytes are passed over. The set names each process once, in rising order.
 */
#include "agenthost/lab/lab_holder.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace agenthost {

namespace {

// SQLite's lock bytes: the pending byte, the reserved byte, the shared range.
const uint64_t kFirstLockByte = 0x40000000;
// The shared range is 510 bytes long, so the last byte is 1073742335.
const uint64_t kLastLockByte = 0x40000000 + 2 + 510 - 1;

// Gives "" when the process has ended meanwhile; the caller then leaves the brackets out.
std::string CommandOf(long pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

}  // namespace

std::string LabHolders(const std::string& path) {
  struct stat file;
  if (stat(path.c_str(), &file) != 0) return "";
  std::ifstream locks("/proc/locks");
  std::set<long> pids;
  std::string line;
  while (std::getline(locks, line)) {
    // "1: POSIX  ADVISORY  WRITE 1234 08:01:5678 1073741824 1073741825"
    std::istringstream fields(line);
    std::string number, kind, mode, access, device, start, end;
    long pid = 0;
    if (!(fields >> number >> kind)) continue;
    if (kind == "->") fields >> kind;  // a lock that waits
    if (!(fields >> mode >> access >> pid >> device >> start >> end)) continue;
    unsigned major_id = 0, minor_id = 0;
    unsigned long long inode = 0;
    if (std::sscanf(device.c_str(), "%x:%x:%llu", &major_id, &minor_id, &inode) != 3) continue;
    if (inode != file.st_ino || major_id != major(file.st_dev) || minor_id != minor(file.st_dev)) {
      continue;
    }
    const uint64_t first = std::strtoull(start.c_str(), nullptr, 10);
    // "EOF" marks a lock without an end, so it reaches past any byte.
    const uint64_t last = end == "EOF" ? UINT64_MAX : std::strtoull(end.c_str(), nullptr, 10);
    // Two ranges overlap when each starts before the other ends; 1073741824 to 1073741825 counts.
    if (first <= kLastLockByte && last >= kFirstLockByte) pids.insert(pid);
  }
  std::string holders;
  for (long pid : pids) {
    if (!holders.empty()) holders += ", ";
    const std::string command = CommandOf(pid);
    holders += "process " + std::to_string(pid) + (command.empty() ? "" : " (" + command + ")");
  }
  return holders;
}

}  // namespace agenthost
