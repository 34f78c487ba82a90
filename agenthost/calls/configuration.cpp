/*
 * Turns an INI file into a Configuration in two steps. Load first runs the INI parser, which pulls
 * lines through ReadLine and hands keys to OnValue; both write into one ParseState, whose maps
 * belong to a local Configuration. Interpret then checks the host's own sections and fills the
 * typed settings, and only after that does the local object replace the caller's. The callbacks
 * note their refusals in ParseState, since the parser itself returns no more than a line number.
 * Bundled builds the same state by hand, without a file.
 */
#include "agenthost/calls/configuration.h"

#include <ini.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "agenthost/text/integer_text.h"
#include "agenthost/text/plain_text.h"

namespace agenthost {
namespace {

struct ModeName {
  SubServiceMode mode;
  const char* name;
};

// Names are in lower case because ParseSubServiceMode lowers its input before comparing. ModeNames
// lists them in this order in the error text.
constexpr ModeName kModeNames[] = {
    {SubServiceMode::kNormal, "normal"},
    {SubServiceMode::kTimeout, "timeout"},
    {SubServiceMode::kUnreachable, "unreachable"},
    {SubServiceMode::kNoAnswer, "no_answer"},
    {SubServiceMode::kRoute, "route"},
    {SubServiceMode::kError, "error"},
    {SubServiceMode::kNoBody, "no_body"},
    {SubServiceMode::kBadBody, "bad_body"},
};

// "conf/host.ini" gives "conf", "host.ini" gives ".", and "/host.ini" gives "/", where cutting at
// the slash would leave an empty string.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

// What the parse collects: every value, and the data sources as written.
struct ParseState {
  FILE* file;
  std::string folder;
  std::map<std::string, Configuration::Section>* sections;
  std::map<std::string, std::string>* data_sources;
  // Counted by ReadLine as lines are taken from the file; OnValue reads it to place a refused
  // value.
  int lines = 0;
  std::string error;  // the first value refused, and its line
  int error_line = 0;
  int long_line = 0;  // a line longer than the parser takes
  int nul_line = 0;   // a line that holds a NUL byte
  int line_limit = 0;
};

// Reads lines for the parser and notes each section heading, so that a
// section without keys still exists for the plug-in. A line's end, LF or
// CR LF, is not counted in its length.
char* ReadLine(char* line, int size, void* stream) {
  auto* state = static_cast<ParseState*>(stream);
  std::string text;
  int c;
  while ((c = std::getc(state->file)) != EOF && c != '\n') {
    // Keeps at most size characters, enough to tell that the line is too long, so memory stays
    // bounded however long the line runs.
    if (text.size() < static_cast<size_t>(size)) text += static_cast<char>(c);
  }
  // A last line without a newline still counts; only an end of file with nothing read ends the
  // input.
  if (c == EOF && text.empty()) return nullptr;
  ++state->lines;
  if (!text.empty() && text.back() == '\r') text.pop_back();
  // The parser would read a NUL as the line's end, a longer line in parts.
  if (text.find('\0') != std::string::npos) {
    state->nul_line = state->lines;
    return nullptr;
  }
  // Two bytes are kept back for the newline and the terminator written below: a size of 200 allows
  // 198 characters.
  if (text.size() > static_cast<size_t>(size - 2)) {
    state->long_line = state->lines;
    state->line_limit = size - 2;
    return nullptr;
  }
  std::memcpy(line, text.c_str(), text.size());
  line[text.size()] = '\n';
  line[text.size() + 1] = '\0';
  const std::string trimmed = Trimmed(text, kWhiteSpace);
  const size_t close = trimmed.find(']');
  // The lookup is made for its side effect: it creates the section if it is new and leaves one
  // that already has keys alone. A heading without its closing bracket is left for the parser to
  // refuse.
  if (!trimmed.empty() && trimmed[0] == '[' && close != std::string::npos) {
    (*state->sections)[Lower(Trimmed(trimmed.substr(1, close - 1), kWhiteSpace))];
  }
  return line;
}

// Called by the parser for a key and its value. Returning 0 makes the parser report the current
// line as an error; 1 accepts it.
int OnValue(void* user, const char* section, const char* name, const char* value) {
  auto* state = static_cast<ParseState*>(user);
  const std::string section_name = Lower(section);
  std::string& stored = (*state->sections)[section_name][Lower(name)];
  // A continued or repeated key joins its lines, as the INI library's reader does.
  stored = stored.empty() ? value : stored + "\n" + value;
  if (section_name == "data_sources") {
    if (value[0] == '\0') {
      // Only the first refusal is kept, because the parser too reports the first bad line.
      if (state->error.empty()) {
        state->error = std::string("data source '") + name + "' names no lab file";
        state->error_line = state->lines;
      }
      return 0;
    }
    (*state->data_sources)[name] = value[0] == '/' ? value : state->folder + "/" + value;
  }
  return 1;
}

// Leaves *value as it was when the word is unknown.
bool ParseBoolean(const std::string& text, bool* value) {
  const std::string word = Lower(text);
  if (word == "true" || word == "yes" || word == "on" || word == "1") {
    *value = true;
    return true;
  }
  if (word == "false" || word == "no" || word == "off" || word == "0") {
    *value = false;
    return true;
  }
  return false;
}

bool ParseSubServiceMode(const std::string& name, SubServiceMode* mode) {
  for (const ModeName& entry : kModeNames) {
    if (Lower(name) == entry.name) {
      *mode = entry.mode;
      return true;
    }
  }
  return false;
}

std::string ModeNames() {
  std::string names;
  for (const ModeName& entry : kModeNames)
    names += (names.empty() ? "" : ", ") + std::string(entry.name);
  return names;
}

// Gives the first key in map order that is not in known, or nullptr if there is none. The pointer
// leads into section and is good only while that entry exists.
const char* UnknownKey(const Configuration::Section& section,
                       std::initializer_list<const char*> known) {
  for (const auto& [key, value] : section) {
    bool found = false;
    for (const char* name : known) found = found || key == name;
    if (!found) return key.c_str();
  }
  return nullptr;
}

}  // namespace

bool Configuration::Load(const std::string& path, Configuration* config, std::string* error) {
  FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) {
    *error = "cannot read configuration " + path + ": " + std::strerror(errno);
    return false;
  }
  Configuration loaded;
  ParseState state;
  state.file = file;
  state.folder = FolderOf(path);
  state.sections = &loaded.sections_;
  state.data_sources = &loaded.data_sources_;
  const int line = ini_parse_stream(ReadLine, &state, OnValue, &state);
  // Taken before fclose, which may set errno itself. On Linux a folder can be opened for reading
  // and fails only once it is read.
  const int read_error = std::ferror(file) ? errno : 0;
  std::fclose(file);
  if (read_error != 0) {
    *error = "cannot read configuration " + path + ": " + std::strerror(read_error);
    return false;
  }
  // To the parser, a line refused by ReadLine looks like the end of the input, so line may be 0
  // with half the file read. These two refusals must therefore be checked before line is trusted.
  if (state.nul_line != 0) {
    *error = path + ":" + std::to_string(state.nul_line) + ": line holds a NUL byte";
    return false;
  }
  if (state.long_line != 0) {
    *error = path + ":" + std::to_string(state.long_line) + ": line longer than " +
             std::to_string(state.line_limit) + " bytes";
    return false;
  }
  if (line != 0) {
    *error = path + ":" + std::to_string(line) + ": " +
             (line == state.error_line ? state.error : "malformed line");
    return false;
  }
  if (!loaded.Interpret(error)) {
    *error = path + ": " + *error;
    return false;
  }
  *config = std::move(loaded);
  return true;
}

// Fills sections_ as well as the host's own fields, so that the plug-in finds the same default and
// data source in its sections as the host uses.
Configuration Configuration::Bundled(const std::string& lab_path) {
  Configuration config;
  config.sections_["args"]["default_data_source"] = "agentsvr";
  config.sections_["data_sources"]["agentsvr"] = lab_path;
  config.data_sources_["agentsvr"] = lab_path;
  config.sub_service_.data_source = "agentsvr";
  return config;
}

// Stops at the first bad value, with the settings perhaps partly filled; Load then drops the whole
// object.
bool Configuration::Interpret(std::string* error) {
  const Section* args = FindSection("args");
  // Runs ahead of [sub_service], whose own data_source overrides this default. Without [args] the
  // name is "agentsvr"; an [args] without the key leaves it empty.
  if (args == nullptr) {
    sub_service_.data_source = "agentsvr";
  } else if (auto it = args->find("default_data_source"); it != args->end()) {
    sub_service_.data_source = it->second;
  }

  if (const Section* log = FindSection("business_log")) {
    // The host's own sections take only the keys listed, so a misspelt key is refused instead of
    // silently leaving the default in force.
    if (const char* key = UnknownKey(*log, {"enabled"})) {
      *error = std::string("unknown key '") + key + "' in [business_log]";
      return false;
    }
    auto it = log->find("enabled");
    if (it != log->end() && !ParseBoolean(it->second, &business_log_)) {
      *error = "[business_log] enabled must be true or false, not '" + it->second + "'";
      return false;
    }
  }

  if (const Section* lab = FindSection("lab")) {
    if (const char* key =
            UnknownKey(*lab, {"busy_timeout_ms", "statement_timeout_ms", "max_result_bytes"})) {
      *error = std::string("unknown key '") + key + "' in [lab]";
      return false;
    }
    for (const auto& [key, target] : {std::pair("busy_timeout_ms", &lab_.busy_timeout_ms),
                                      std::pair("statement_timeout_ms", &lab_.statement_timeout_ms)}) {
      auto it = lab->find(key);
      int32_t value = 0;
      if (it == lab->end()) continue;
      if (!ParseInt32(it->second, &value) || value <= 0) {
        *error = std::string("[lab] ") + key + " must be a positive number of milliseconds, not '" +
                 it->second + "'";
        return false;
      }
      *target = value;
    }
    if (auto it = lab->find("max_result_bytes"); it != lab->end()) {
      char* end = nullptr;
      // strtoll tells an overflow only through errno, so it is cleared first. The function also
      // accepts leading blanks and a plus sign, which the digit test below shuts out: "5000000000"
      // passes, "+5" and "5k" do not.
      errno = 0;
      const long long bytes = std::strtoll(it->second.c_str(), &end, 10);
      if (it->second.empty() || *end != '\0' || errno != 0 || bytes <= 0 ||
          !std::isdigit(static_cast<unsigned char>(it->second[0]))) {
        *error = "[lab] max_result_bytes must be a positive number of bytes, not '" + it->second + "'";
        return false;
      }
      lab_.max_result_bytes = bytes;
    }
  }

  if (const Section* sub = FindSection("sub_service")) {
    if (const char* key = UnknownKey(*sub, {"data_source", "mode", "return_code"})) {
      *error = std::string("unknown key '") + key + "' in [sub_service]";
      return false;
    }
    if (auto it = sub->find("data_source"); it != sub->end()) sub_service_.data_source = it->second;
    if (auto it = sub->find("mode");
        it != sub->end() && !ParseSubServiceMode(it->second, &sub_service_.mode)) {
      *error = "[sub_service] mode '" + it->second + "' is none of " + ModeNames();
      return false;
    }
    if (auto it = sub->find("return_code");
        it != sub->end() && !ParseInt32(it->second, &sub_service_.return_code)) {
      *error = "[sub_service] return_code must be an integer, not '" + it->second + "'";
      return false;
    }
  }
  return true;
}

std::vector<std::string> Configuration::Warnings() const {
  std::vector<std::string> warnings;
  const Section* args = FindSection("args");
  const std::string* named = args != nullptr ? FindValue(*args, "default_data_source") : nullptr;
  // The name is compared exactly: "Ora19" draws the warning when only "ora19" is defined.
  if (named != nullptr && data_sources_.count(*named) == 0) {
    warnings.push_back("[args] default_data_source '" + *named +
                       "' names no data source of [data_sources]; calls without a data source "
                       "will find no lab");
  }
  return warnings;
}

const Configuration::Section* Configuration::FindSection(const std::string& name) const {
  auto it = sections_.find(Lower(name));
  return it == sections_.end() ? nullptr : &it->second;
}

const std::string* Configuration::FindValue(const Section& section, const std::string& key) {
  auto it = section.find(Lower(key));
  return it == section.end() ? nullptr : &it->second;
}

}  // namespace agenthost
