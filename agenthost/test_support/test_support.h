#ifndef AGENTHOST_TEST_SUPPORT_TEST_SUPPORT_H_
#define AGENTHOST_TEST_SUPPORT_TEST_SUPPORT_H_

#include <string>
#include <vector>

namespace agenthost {

// The plug-in under test: the library named by DOVIN_PLUGIN, else the one
// just built.
const std::string& PluginPath();

// A folder of the test's own, removed with everything in it at the end.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }
  // Writes a file of the folder and returns its path.
  std::string Write(const std::string& name, const std::string& text) const;

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);

struct CommandRun {
  int status;
  std::string out;
  std::string err;
};

// Runs the built agenthost with arguments (and --library PluginPath() when
// with_library), its bundled lab at lab, its output caught in folder, and
// its address space limited to memory_limit_mb when that is not 0.
CommandRun RunAgenthost(const std::vector<std::string>& arguments, const std::string& lab,
                        const ScratchFolder& folder, bool with_library = true,
                        int memory_limit_mb = 0);

}  // namespace agenthost

#endif  // AGENTHOST_TEST_SUPPORT_TEST_SUPPORT_H_
