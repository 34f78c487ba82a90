#ifndef AGENTHOST_SERVE_TESTS_SERVE_PROCESS_H_
#define AGENTHOST_SERVE_TESTS_SERVE_PROCESS_H_

#include <httplib.h>
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace agenthost {

// `agenthost ... serve --listen 127.0.0.1:0` run as its own process, for
// tests and benchmarks that talk to it over loopback as any client does.
class ServeProcess {
 public:
  // Starts executable with arguments (serve and its listen option are added)
  // and waits for the URL it prints; its output goes to files in folder.
  // nullptr with *error when it does not start.
  static std::unique_ptr<ServeProcess> Start(const std::string& executable,
                                             const std::vector<std::string>& arguments,
                                             const std::string& folder, std::string* error);
  // Kills a server that was not stopped.
  ~ServeProcess();

  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  const std::string& token() const { return token_; }
  const std::string& url() const { return url_; }
  // A client of the server that shows the token.
  std::unique_ptr<httplib::Client> Client() const;
  // A client that shows nothing.
  std::unique_ptr<httplib::Client> Stranger() const;

  // SIGTERM, then waits: the exit status, or 128 + the signal that ended it.
  int Stop();
  std::string Output() const;
  std::string Errors() const;

 private:
  ServeProcess() = default;

  pid_t pid_ = -1;
  int port_ = 0;
  std::string token_;
  std::string url_;
  std::string out_path_;
  std::string err_path_;
};

// The resident set of a process in kB, from /proc; -1 when it cannot be read.
long ResidentKilobytes(pid_t pid);
// The processor time that a process has used so far, in seconds.
double ProcessorSeconds(pid_t pid);

}  // namespace agenthost

#endif  // AGENTHOST_SERVE_TESTS_SERVE_PROCESS_H_
