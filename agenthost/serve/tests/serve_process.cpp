/*
 * Runs the server as a child process for tests and measures processes through /proc. Start sends
 * the child's output to two files and polls the first until the URL is there, from which it takes
 * the port and token that the clients are built with. pid_ ties the rest together: it is positive
 * while there is a child to wait for and -1 once it has been reaped, so Stop and the destructor
 * signal only a child that is still theirs.
 */
#include "agenthost/serve/tests/serve_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

// POSIX leaves this declaration to the program; it is passed on so that the child inherits the
// test's environment.
extern char** environ;

namespace agenthost {
namespace {

// Generous: a sanitizer build takes a while to load.
constexpr auto kStartLimit = std::chrono::seconds(60);

// Opens the file anew on each call, so output written since the last call is seen. A file that
// cannot be opened gives an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

std::unique_ptr<ServeProcess> ServeProcess::Start(const std::string& executable,
                                                  const std::vector<std::string>& arguments,
                                                  const std::string& folder, std::string* error) {
  // The constructor is private, out of reach of make_unique. Since the object owns the child, each
  // failing return below also cleans up through the destructor.
  std::unique_ptr<ServeProcess> process(new ServeProcess);
  process->out_path_ = folder + "/serve.out";
  process->err_path_ = folder + "/serve.err";
  std::vector<std::string> words = {executable};
  words.insert(words.end(), arguments.begin(), arguments.end());
  words.insert(words.end(), {"serve", "--listen", "127.0.0.1:0"});
  std::vector<char*> argv;
  // argv points into the strings of words, so words must not change from here until the spawn.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // O_TRUNC drops what an earlier server in the same folder printed, whose URL would otherwise be
  // found first.
  posix_spawn_file_actions_addopen(&actions, 1, process->out_path_.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, process->err_path_.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // No search of PATH takes place, so executable has to be a path. Failure comes back as the
  // return value, not in errno.
  const int spawned =
      posix_spawn(&process->pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    process->pid_ = -1;
    *error = "cannot run " + executable;
    return nullptr;
  }
  const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string out = process->Output();
    const size_t open = out.find("open http://");
    // The line counts only once its newline is there; a half-written one could give a cut-off
    // token.
    const size_t end = open == std::string::npos ? open : out.find('\n', open);
    if (end != std::string::npos) {
      process->url_ = out.substr(open + 5, end - open - 5);
      // The last colon is the one before the port, not the one after the scheme, and stoi stops at
      // the first character that is no digit.
      const size_t colon = process->url_.rfind(':');
      process->port_ = std::stoi(process->url_.substr(colon + 1));
      process->token_ = process->url_.substr(process->url_.find("token=") + 6);
      return process;
    }
    int status;
    // WNOHANG returns 0 while the child runs. Once it has been reaped here its id may be reused,
    // so pid_ is cleared before the destructor can signal it.
    if (waitpid(process->pid_, &status, WNOHANG) == process->pid_) {
      process->pid_ = -1;
      *error = "agenthost serve ended before it served: " + process->Errors();
      return nullptr;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  *error = "agenthost serve printed no URL in time";
  return nullptr;
}

ServeProcess::~ServeProcess() {
  // Needed, not just a shortcut: kill with -1 would signal every process the user may signal.
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

std::unique_ptr<httplib::Client> ServeProcess::Stranger() const {
  auto client = std::make_unique<httplib::Client>("127.0.0.1", port_);
  client->set_read_timeout(120);
  return client;
}

std::unique_ptr<httplib::Client> ServeProcess::Client() const {
  auto client = Stranger();
  client->set_bearer_token_auth(token_.c_str());
  return client;
}

int ServeProcess::Stop() {
  if (pid_ <= 0) return -1;
  // The wait below has no time limit, so a server that ignores the signal blocks the caller.
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  // An end by signal stays apart from a clean exit: a crash with signal 11 gives 139.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string ServeProcess::Output() const { return Slurp(out_path_); }
std::string ServeProcess::Errors() const { return Slurp(err_path_); }

long ResidentKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    // Skips the six characters of the label; stol passes over the blanks and stops before the
    // unit.
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

double ProcessorSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // Fields after the command's closing parenthesis; utime and stime are the
  // 12th and 13th of them.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  for (int i = 1; i <= 13 && fields >> field; ++i) {
    // Adds user and system time, both in clock ticks: at 100 ticks a second, 150 + 100 gives 2.5
    // s.
    if (i >= 12) ticks += std::stol(field);
  }
  return static_cast<double>(ticks) / sysconf(_SC_CLK_TCK);
}

}  // namespace agenthost
