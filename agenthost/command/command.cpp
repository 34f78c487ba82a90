/*
 * Turns the argument line into one run of list, call, lab-reset or lab-run and its exit status.
 * RunCommand guards against memory exhaustion and hands over to RunCommandUnguarded, which parses
 * the options, rejects combinations that make no sense, builds the request, loads the
 * configuration and then dispatches. The two lab commands work from the configuration alone, while
 * list and call go through a RunningHost with the plug-in loaded. Failures are mostly returned as
 * the value of Fail, so a message and its exit status stay together.
 */
#include "agenthost/command/command.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "agenthost/boundary/host_guard.h"
#include "agenthost/calls/call_runner.h"
#include "agenthost/calls/configuration.h"
#include "agenthost/calls/plugin_library.h"
#include "agenthost/calls/running_host.h"
#include "agenthost/command/lab_workloads.h"
#include "agenthost/lab/lab_database.h"
#include "agenthost/picture/deadlock_picture.h"
#include "agenthost/printers/call_report.h"
#include "agenthost/printers/function_list.h"
#include "agenthost/printers/json_printer.h"
#include "agenthost/printers/table_printer.h"
#include "agenthost/records/request_builder.h"
#include "agenthost/text/command_line.h"
#include "agenthost/text/gbk_text.h"
#include "agenthost/text/integer_text.h"
#include "capture/stdout_capture.h"

namespace agenthost {
namespace {

constexpr int kFunctionFailed = 3;
// Another process held a lab past the busy time-out: no fault of the input,
// and the same command may well succeed when tried again.
constexpr int kLabBusy = 4;
// The one function whose reply --svg and --dot can draw.
constexpr int32_t kDeadlockReport = 1016;

// The exit statuses listed in this text are a promise to scripts. They must agree with
// kFunctionFailed, kLabBusy and the statuses that the functions below return.
constexpr char kUsage[] =
    "usage: agenthost [options] list\n"
    "       agenthost [options] call FUNCTION [name=value ...]\n"
    "       agenthost [options] lab-reset [--force]\n"
    "       agenthost [options] lab-run [--seed N] [--speed X] [--seconds S]\n"
    "       agenthost [options] serve [--listen ADDRESS:PORT] [--threads N]\n"
    "                 [--live [--seed N] [--speed X]]\n"
    "\n"
    "FUNCTION is a function number or caption as list shows them. A value that\n"
    "is a whole number is sent as an integer, any other as a text. A parameter\n"
    "that the function never read, and a text that it read as an integer, are\n"
    "named on standard error.\n"
    "\n"
    "options:\n"
    "  --config FILE   host configuration (INI); without it the bundled lab serves\n"
    "                  as data source \"agentsvr\", kept in $AGENTHOST_LAB or else\n"
    "                  in agentsvr-lab.db beside agenthost\n"
    "  --library PATH  plug-in to load (default: libdovin_oracle10.so beside agenthost)\n"
    "  --json          print JSON instead of tables\n"
    "  --expanded      show every row as a list of name | value lines\n"
    "  --table         show rows as a table even when it is wider than the terminal\n"
    "                  (without either, a table wider than the terminal is expanded)\n"
    "  --svg FILE      with call 1016: draw the deadlock's cycles into FILE (SVG)\n"
    "  --dot FILE      with call 1016: write that drawing's Graphviz source to FILE\n"
    "  --force         with lab-reset: replace also a file that is no lab (other\n"
    "                  data, no database, damage)\n"
    "  --seed N        with lab-run and serve --live: the run to replay (default 1)\n"
    "  --speed X       with lab-run and serve --live: instance seconds per second\n"
    "                  (default 1; 0: as fast as it can)\n"
    "  --seconds S     with lab-run: stop after S instance seconds (default: at\n"
    "                  SIGINT or SIGTERM)\n"
    "  --help          print this text\n"
    "\n"
    "exit status:\n"
    "  0  done; a called function returned 0 and gave back every host object\n"
    "  3  the function returned anything else (its result and error text are\n"
    "     printed on standard error)\n"
    "  1  the plug-in kept or misused a host object, the host ran out of memory,\n"
    "     a picture could not be written, or lab-reset failed\n"
    "  2  bad input (arguments, configuration, a plug-in or lab that cannot be\n"
    "     used): nothing was called\n"
    "  4  a lab was busy: another process held it longer than the busy time-out;\n"
    "     nothing was called or reset, and trying again may succeed\n";

// Filled by ParseOptions and only read afterwards. In words, index 0 is the command, index 1 the
// function of a call, and name=value operands start at index 2.
struct Options {
  std::string config;
  std::string library;
  std::string svg;  // files for the picture of a deadlock report
  std::string dot;
  bool json = false;
  bool expanded = false;
  bool table = false;
  bool help = false;
  bool force = false;
  WorkloadPace pace;
  // pace holds usable defaults even when no option was given, so it cannot tell whether the user
  // asked for a pace. This flag can, and it lets the other commands refuse the pace options.
  bool paced = false;  // --seed, --speed or --seconds given
  std::vector<std::string> words;  // the command and its operands

  bool WantsPicture() const { return !svg.empty() || !dot.empty(); }
};

// A path given on the command line need not be UTF-8; such bytes are replaced.
std::string Dump(const nlohmann::ordered_json& json) {
  // With the default handler the library throws on invalid UTF-8. The replace handler keeps such a
  // path or text from ending the command.
  return json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// ReadCommandWords splits the arguments and passes them to read word by word, which stores them in
// options. Whether options make sense together is not decided here but in RunCommandUnguarded,
// once the command is known.
bool ParseOptions(int argc, char** argv, Options* options, std::string* error) {
  const auto read = [options](const CommandWord& word, std::string* error) {
    switch (word.kind) {
      case CommandWord::Kind::kOperand:
        options->words.push_back(word.text);
        return true;
      case CommandWord::Kind::kValued:
        // Pace values are checked while they are read, the others are stored as they stand. The
        // chain that follows ends in dot for whatever is left, so a valued option added to the
        // list below needs its own branch, or its value would replace the path of --dot.
        if (word.text == "--seed" || word.text == "--speed" || word.text == "--seconds") {
          options->paced = true;
          return ReadPaceOption(word.text, word.value, &options->pace, error);
        }
        (word.text == "--config"    ? options->config
         : word.text == "--library" ? options->library
         : word.text == "--svg"     ? options->svg
                                    : options->dot) = word.value;
        return true;
      case CommandWord::Kind::kFlag:
        break;
    }
    bool* flag = word.text == "--json"       ? &options->json
                 : word.text == "--expanded" ? &options->expanded
                 : word.text == "--table"    ? &options->table
                 : word.text == "--force"    ? &options->force
                 : word.text == "--help"     ? &options->help
                                             : nullptr;
    // No member matched the name. Giving a known flag twice is harmless, as it sets the same
    // member to true again.
    if (flag == nullptr) {
      *error = "unknown option " + word.text;
      return false;
    }
    *flag = true;
    return true;
  };
  // The names listed here take a value. A new option with a value must be added here as well as in
  // read, or it will not arrive as kValued.
  return ReadCommandWords(argc, argv,
                          {"--config", "--library", "--svg", "--dot", "--seed", "--speed",
                           "--seconds"},
                          read, error);
}

// Warnings go to standard error with the file's name in front and do not make the load fail. Only
// an unreadable configuration does.
bool LoadConfiguration(const Options& options, Configuration* config, std::string* error) {
  if (!ReadHostConfiguration(options.config, config, error)) return false;
  for (const std::string& warning : config->Warnings()) {
    std::cerr << "agenthost: warning: " << options.config << ": " << warning << '\n';
  }
  return true;
}

// The width of the terminal that standard output shows, or 0 when it is no
// terminal or its width cannot be told.
size_t TerminalColumns() {
  // This comes first so that COLUMNS, often inherited from a shell, cannot narrow a table that
  // goes into a file or a pipe.
  if (isatty(STDOUT_FILENO) != 1) return 0;
  winsize size{};
  // A terminal may answer with zero columns when its size was not set, so that counts as unknown
  // and COLUMNS is tried next.
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  const char* columns = std::getenv("COLUMNS");
  int32_t number = 0;
  // COLUMNS is free text. "120" gives 120, while "wide", "0" and "-5" all give 0.
  return columns && ParseInt32(columns, &number) && number > 0 ? number : 0;
}

// expanded is tested first, but the order does not matter in practice, because RunCommandUnguarded
// refuses both options together.
TableStyle StyleOf(const Options& options) {
  TableStyle style;
  style.layout = options.expanded ? RowLayout::kExpanded
                 : options.table  ? RowLayout::kTable
                                  : RowLayout::kFitTerminal;
  // The terminal is asked only when the width decides the layout, so a forced layout does not
  // depend on where the output goes.
  if (style.layout == RowLayout::kFitTerminal) style.terminal_columns = TerminalColumns();
  return style;
}

// The brackets make empty texts and leading blanks visible, as in "path: [  ->
// SubServiceCall(508099)]". The texts arrive in GBK and are shown as UTF-8.
std::string FormatBusinessLog(const std::vector<BusinessLogRecord>& records) {
  std::string out;
  for (const BusinessLogRecord& record : records) {
    out += "business log record:\n  path: [" + GbkToUtf8(record.path, true) + "]\n  error_no: [" +
           std::to_string(record.error_no) + "]\n  error_info: [" +
           GbkToUtf8(record.error_info, true) + "]\n  system_error_no: [" +
           std::to_string(record.system_error_no) + "]\n  system_error_info: [" +
           GbkToUtf8(record.system_error_info, true) + "]\n";
  }
  return out;
}

// Needs the loaded plug-in but no data source, so listing neither opens nor makes a lab.
int List(const Options& options, const PluginLibrary& plugin) {
  if (options.words.size() != 1) return Fail(kBadInput, "list takes no operands");
  const char* version = plugin.version();
  // The version may be null, and building a string from a null pointer is undefined. JSON gets the
  // same "(none)" as the table.
  const std::string shown = version ? GbkToUtf8(version, true) : "(none)";
  if (options.json) {
    const nlohmann::ordered_json out = FunctionListToJson(plugin, "(none)");
    std::cout << Dump(out) << '\n';
    return 0;
  }
  std::cout << plugin.path() << ' ' << shown << ", " << plugin.functions().size()
            << " functions\n\n"
            << FormatRecordSet(FunctionList(plugin), StyleOf(options));
  return 0;
}

// Draws the deadlock report into the files of --svg and --dot and says where
// each went: on standard output beside the tables, on standard error beside
// JSON. False when a picture could not be written.
bool WritePictures(const Options& options, const RecordSet& reply) {
  // An empty reply is still drawn, and the message then says that there was no cycle. That way an
  // empty picture is not taken for a mistake.
  const bool empty = reply.datasets.empty() || reply.datasets[0].RowCount() == 0;
  std::ostream& said = options.json ? std::cerr : std::cout;
  bool written = true;
  for (const auto& [format, name, path] :
       {std::tuple(PictureFormat::kSvg, "SVG", options.svg),
        std::tuple(PictureFormat::kDot, "Graphviz source", options.dot)}) {
    if (path.empty()) continue;
    std::string error;
    // One failed file does not stop the other. The value of Fail is dropped here because the
    // caller sets the status from the returned bool.
    if (!WriteDeadlockPicture(reply, format, path, &error)) {
      written = false;
      Fail(kFailed, "no picture: " + error);
      continue;
    }
    std::error_code ignored;
    // The overload with an error code does not throw. It gives an empty path on failure, and the
    // message then shows the path as the user typed it.
    const std::filesystem::path where = std::filesystem::absolute(path, ignored);
    said << "deadlock picture (" << name << (empty ? ", no cycle to draw" : "") << ") written to "
         << (where.empty() ? path : where.string()) << '\n';
  }
  return written;
}

// The request of a call: the operands after FUNCTION.
bool RequestOf(const Options& options, RecordSet* request, std::string* error) {
  // Two words are the least a call can have: the command and the function. Whether that function
  // exists is checked later in Call, as it takes the plug-in to know.
  if (options.words.size() < 2) {
    *error = "call needs a function";
    return false;
  }
  std::vector<RequestParameter> parameters;
  // For "call 1017 sid=57 serial#=3318" this reads words 2 and 3 into two parameters. With only
  // two words the request is built from an empty list. The first malformed operand ends the
  // command.
  for (size_t i = 2; i < options.words.size(); ++i) {
    RequestParameter parameter;
    if (!ParseParameter(options.words[i], &parameter, error)) return false;
    parameters.push_back(std::move(parameter));
  }
  return BuildRequest(parameters, request, error);
}

// Looks the function up, opens the data sources, makes the call and prints the outcome, in that
// order. From the call on nothing returns early until the reply is shown, so the user sees it even
// when the exit status reports a failure.
int Call(const Options& options, const RecordSet& request, RunningHost* host) {
  const AgentFunctionEntry* function = host->plugin().Find(options.words[1]);
  if (function == nullptr) {
    return Fail(kBadInput, "unknown function '" + options.words[1] + "' (see agenthost list)");
  }
  // The function may be given by its caption, so its number is known only after the lookup. The
  // check still comes before the data sources are opened, which could make a lab.
  if (options.WantsPicture() && function->info.function_id != kDeadlockReport) {
    return Fail(kBadInput, "--svg and --dot draw only the reply of function 1016");
  }
  std::string error;
  bool busy = false;
  // A busy lab gets its own status, so that a script can tell "try again" (4) from "mend the
  // input" (2).
  if (!host->OpenDataSources(&error, &busy)) return Fail(busy ? kLabBusy : kBadInput, error);

  // What the plug-in writes to standard output is shown converted, apart
  // from the command's own output.
  dovin::StdoutCapture capture;
  // The capture spans the call alone. Finish must come before the first line that this command
  // prints, or that line would land among the plug-in's output.
  const CallOutcome outcome = host->Call(*function, request);
  const std::string plugin_output = capture.Finish();

  // A missing caption becomes an empty one, so named then starts with a blank followed by the
  // number in parentheses.
  const std::string caption = function->info.caption ? function->info.caption : "";
  const std::string named =
      GbkToUtf8(caption, true) + " (" + std::to_string(function->info.function_id) + ")";
  std::string extras;
  if (!plugin_output.empty()) extras += "plug-in output:\n" + GbkToUtf8(plugin_output) + "\n";
  extras += FormatBusinessLog(outcome.business_log);
  if (options.json) {
    std::cout << Dump(CallToJson(function->info.function_id, outcome.result, outcome.reply))
              << '\n';
    // Standard output must stay a single JSON document that a program can parse, so everything
    // else goes to standard error.
    std::cerr << extras;
  } else {
    std::cout << named << ": result " << outcome.result << "\n\n"
              << FormatCallReply(function->info.function_id, outcome.result, outcome.reply,
                                 StyleOf(options));
    if (!extras.empty()) std::cout << '\n' << extras;
  }
  // Standard error is not buffered with standard output. Without the flush, the warnings below
  // could appear above the reply when both go to the same place.
  std::cout.flush();
  for (const std::string& warning : outcome.parameter_reads.Warnings(request)) {
    std::cerr << "agenthost: warning: " << warning << '\n';
  }
  // The status starts as 0 or 3, and the checks that follow can only turn it into 1. A function
  // that returns 30 and also keeps a host object has its failure summary printed and yet ends with
  // 1.
  int status = outcome.result == 0 ? 0 : kFunctionFailed;
  if (status != 0) Fail(status, FailureSummary(named, outcome.result, outcome.reply));
  // Pictures are attempted after a failed call too, as the reply may hold no rows but is still a
  // reply.
  if (!WritePictures(options, outcome.reply)) status = kFailed;
  // Asked after the reply is printed, since what did arrive is worth seeing even when it may be
  // incomplete.
  if (TakeHostAllocationFailure()) {
    status = Fail(kFailed, "the host ran out of memory during the call; its reply may be short");
  }
  // The ledger has the last word, so lost host objects outrank whatever the function returned.
  const std::vector<std::string> problems = outcome.ledger.Problems();
  if (problems.empty()) return status;
  std::cerr << "agenthost: the plug-in did not give host objects back as due:\n";
  for (const std::string& problem : problems) std::cerr << "  " << problem << '\n';
  return kFailed;
}

// Resets the labs one after another and stops at the first failure. Labs already named as reset
// stay reset; the remaining ones are left untouched.
int LabReset(const Options& options, const Configuration& config) {
  if (options.words.size() != 1) return Fail(kBadInput, "lab-reset takes no operands");
  for (const auto& [name, path] : config.data_sources()) {
    std::string error;
    if (!LabDatabase::Reset(path, options.force, config.lab(), &error)) {
      return Fail(errno == EBUSY ? kLabBusy : kFailed,
                  "cannot reset lab " + path + " of data source " + name + ": " + error);
    }
    std::cout << "lab of data source " << name << " reset: " << path << '\n';
  }
  return 0;
}

// A signal handler receives nothing but the signal's number, so it finds the workloads through
// this variable. Null means that there is nothing to stop.
LabWorkloads* running_workloads = nullptr;

// Only requests the stop. The ending itself is left to LabRun, outside the signal handler.
void StopWorkloads(int) {
  if (running_workloads != nullptr) running_workloads->RequestStop();
}

// Lives on the labs until the seconds are run or a stop signal comes.
int LabRun(const Options& options, const Configuration& config) {
  if (options.words.size() != 1) return Fail(kBadInput, "lab-run takes no operands");
  LabWorkloads workloads;
  std::string error;
  // The pointer is set before the handlers are installed, so that the first signal already finds
  // it. The handlers come before Start, because until then SIGINT would end the process at once.
  running_workloads = &workloads;
  struct sigaction stop = {};
  stop.sa_handler = StopWorkloads;
  sigaction(SIGINT, &stop, nullptr);
  sigaction(SIGTERM, &stop, nullptr);
  if (!workloads.Start(config, options.pace, &error)) return Fail(kBadInput, error);
  for (const auto& [name, path] : config.data_sources()) {
    std::cout << "lab of data source " << name << " lives: " << path << ", seed "
              << options.pace.seed << ", speed " << options.pace.speed << '\n';
  }
  // Into a pipe or a file these lines would otherwise wait in the buffer for as long as the run
  // lasts.
  std::cout.flush();
  const bool finished = workloads.Finish(false, &error);
  running_workloads = nullptr;
  return finished ? 0 : Fail(kFailed, error);
}

int RunCommandUnguarded(int argc, char** argv) {
  Options options;
  // A returned status ends the command here. Without one, options has been filled and the run goes
  // on.
  if (const std::optional<int> status = StartCommand(argc, argv, ParseOptions, kUsage, &options)) {
    return *status;
  }
  if (options.words.empty()) {
    std::cerr << kUsage;
    return kBadInput;
  }
  const std::string& command = options.words[0];
  // Checked before the options, so a mistyped command is reported as such and not as an option in
  // the wrong place. serve is not dispatched by this function.
  if (command != "list" && command != "call" && command != "lab-reset" && command != "lab-run") {
    return Fail(kBadInput,
                "unknown command '" + command + "' (list, call, lab-reset, lab-run or serve)");
  }
  if (command != "lab-run" && options.paced) {
    return Fail(kBadInput, "--seed, --speed and --seconds belong to lab-run (and serve --live)");
  }
  if (command != "call" && options.WantsPicture()) {
    return Fail(kBadInput, "--svg and --dot belong to call 1016");
  }
  if (command != "lab-reset" && options.force) return Fail(kBadInput, "--force belongs to lab-reset");
  if (options.expanded && options.table) {
    return Fail(kBadInput, "--expanded and --table exclude each other");
  }
  // Reached with at most one of the two set. JSON has no layout, and the lab commands print no
  // tables, so the option would have no effect there.
  if ((options.expanded || options.table) &&
      (options.json || command == "lab-reset" || command == "lab-run")) {
    return Fail(kBadInput, "--expanded and --table shape the tables of list and call");
  }
  // Every check comes before anything is changed (the bundled lab is made
  // only when a call opens it), so bad input leaves all as it was.
  std::string error;
  RecordSet request;
  // The request depends on the operands alone, so a malformed parameter is reported before the
  // configuration file is read.
  if (command == "call" && !RequestOf(options, &request, &error)) return Fail(kBadInput, error);
  Configuration config;
  if (!LoadConfiguration(options, &config, &error)) return Fail(kBadInput, error);
  // Neither lab command calls a function, so they also work where the plug-in cannot be loaded.
  if (command == "lab-reset") return LabReset(options, config);
  if (command == "lab-run") return LabRun(options, config);

  // The plug-in before any lab, so that an unknown function makes no lab.
  RunningHost host(std::move(config));
  // config has been moved into host and must not be read from here on.
  if (!host.LoadPlugin(options.library, &error)) return Fail(kBadInput, error);
  return command == "list" ? List(options, host.plugin()) : Call(options, request, &host);
}

}  // namespace

// Catches memory exhaustion only; other exceptions pass through to the caller. It covers the
// command's own allocations, while a shortage noted by the host during a call is reported in Call.
int RunCommand(int argc, char** argv) {
  try {
    return RunCommandUnguarded(argc, argv);
  } catch (const std::bad_alloc&) {
    // The message is short and the stream's buffer exists already.
    std::cerr << "agenthost: out of memory\n";
    return kFailed;
  }
}

}  // namespace agenthost
