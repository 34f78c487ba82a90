/*
 * Lets tests run the built program as a child process and look at its exit status and output.
 * RunAgenthost builds the argument and environment lists, sends both output streams to files in
 * the caller's ScratchFolder, waits for the child and reads the files back. A second run in the
 * same folder overwrites the output files of the first.
 */
#include "agenthost/test_support/test_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

extern char** environ;

namespace agenthost {

// The environment is read at the first call and the result kept, so a later change of DOVIN_PLUGIN
// has no effect. An empty variable counts as unset.
const std::string& PluginPath() {
  static const std::string path = [] {
    const char* named = std::getenv("DOVIN_PLUGIN");
    return std::string(named && *named ? named : AGENTHOST_BUILT_PLUGIN);
  }();
  return path;
}

ScratchFolder::ScratchFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/agenthost-test-XXXXXX";
  // mkdtemp replaces the XXXXXX in place, so it needs a writable string, and path_ is taken only
  // afterwards.
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no scratch folder";
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() { std::system(("rm -rf '" + path_ + "'").c_str()); }

std::string ScratchFolder::Write(const std::string& name, const std::string& text) const {
  const std::string file = path_ + "/" + name;
  // The temporary stream is closed at the end of this statement, so the text is flushed before the
  // caller gets the path.
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

CommandRun RunAgenthost(const std::vector<std::string>& arguments, const std::string& lab,
                        const ScratchFolder& folder, bool with_library, int memory_limit_mb) {
  std::vector<std::string> words;
  if (memory_limit_mb != 0) {
    // ulimit -v counts in units of 1024 bytes: 512 MB becomes 524288. The shell takes the next
    // word as $0 and the rest as $@, so the arguments need no quoting, and exec keeps the process
    // id that waitpid waits for.
    words = {"/bin/sh", "-c", "ulimit -v " + std::to_string(memory_limit_mb * 1024) +
                                  " && exec \"$0\" \"$@\""};
  }
  words.push_back(AGENTHOST_EXECUTABLE);
  if (with_library) words.insert(words.end(), {"--library", PluginPath()});
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers lead into words, which must not change from here until the child is started.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  std::vector<std::string> variables = {"AGENTHOST_LAB=" + lab};
  for (char** v = environ; *v != nullptr; ++v) {
    // An inherited AGENTHOST_LAB is dropped so that the child finds just the one set above.
    if (std::string(*v).rfind("AGENTHOST_LAB=", 0) != 0) variables.push_back(*v);
  }
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);

  const std::string out = folder.path() + "/agenthost.out";
  const std::string err = folder.path() + "/agenthost.err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  CommandRun run{-1, "", ""};
  pid_t pid;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot run " << argv[0];
    return run;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal gets 128 plus the signal's number, as in a shell: SIGKILL, 9, gives
  // 137.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = ReadFile(out);
  run.err = ReadFile(err);
  return run;
}

}  // namespace agenthost
