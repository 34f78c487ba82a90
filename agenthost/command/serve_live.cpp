/*
 * Runs serve, with the labs' workloads beside it when --live is given. TakeLiveOptions first
 * splits the words: --live and the pace options stay here, and the rest go on to RunServe
 * unchanged. The workloads start before the server does and are stopped once RunServe has
 * returned.
 */
#include "agenthost/command/serve_live.h"

#include <string>
#include <vector>

#include "agenthost/calls/configuration.h"
#include "agenthost/calls/executable_paths.h"
#include "agenthost/command/lab_workloads.h"
#include "agenthost/serve/serve_command.h"
#include "agenthost/serve/serve_options.h"
#include "agenthost/text/command_line.h"

namespace agenthost {
namespace {

// "--seed" or "--speed" when word is one of them, alone or with "=VALUE".
std::string PaceOptionOf(const std::string& word) {
  for (const char* name : {"--seed", "--speed"}) {
    // The "=" is part of the match, so "--seeds" is not taken for "--seed".
    if (word == name || word.rfind(std::string(name) + "=", 0) == 0) return name;
  }
  return "";
}

// Takes --live, --seed and --speed out of the words that serve reads.
bool TakeLiveOptions(int argc, char** argv, std::vector<char*>* rest, bool* live,
                     WorkloadPace* pace, bool* paced, std::string* error) {
  for (int i = 0; i < argc; ++i) {
    const std::string word = argv[i];
    const std::string name = i == 0 ? "" : PaceOptionOf(word);
    if (i > 0 && word == "--live") {
      *live = true;
    } else if (name.empty()) {
      rest->push_back(argv[i]);
    } else if (word == name && i + 1 == argc) {
      *error = name + " needs a value";
      return false;
    } else {
      // "--seed 7" takes the next word and steps over it; "--seed=7" takes what follows the equals
      // sign.
      const std::string value = word == name ? argv[++i] : word.substr(name.size() + 1);
      if (!ReadPaceOption(name, value, pace, error)) return false;
      *paced = true;
    }
  }
  // Ends the list as argv[argc] does; the count given to RunServe leaves this entry out.
  rest->push_back(nullptr);
  return true;
}

}  // namespace

int RunServeLive(int argc, char** argv) {
  std::vector<char*> rest;
  bool live = false;
  bool paced = false;
  WorkloadPace pace;
  std::string error;
  if (!TakeLiveOptions(argc, argv, &rest, &live, &pace, &paced, &error)) {
    return Fail(kBadInput, error);
  }
  if (paced && !live) return Fail(kBadInput, "--seed and --speed of serve go with --live");
  const int rest_count = static_cast<int>(rest.size()) - 1;
  if (!live) return RunServe(rest_count, rest.data());
  // Serve's own words are read here too, for its configuration; it says
  // what is wrong with them itself.
  ServeOptions options;
  // Bad words and a request for help go to RunServe before any lab is opened or made.
  if (!ParseServeOptions(rest_count, rest.data(), &options, &error) || options.help) {
    return RunServe(rest_count, rest.data());
  }
  Configuration config;
  if (options.config.empty()) {
    config = Configuration::Bundled(BundledLabPath());
  } else if (!Configuration::Load(options.config, &config, &error)) {
    return Fail(kBadInput, error);
  }
  LabWorkloads workloads;
  if (!workloads.Start(config, pace, &error)) return Fail(kBadInput, error);
  const int status = RunServe(rest_count, rest.data());
  // A failed workload outweighs the status that the server itself returned.
  if (!workloads.Finish(true, &error)) return Fail(kFailed, error);
  return status;
}

}  // namespace agenthost
