/*
 * Gathers the monitoring figures of one data source by calling the plug-in's functions one after
 * another and reading numbers out of their replies. CollectSourceFigures drives a Reader, which
 * makes each call and keeps its outcome; the small helpers above it find fields by name and turn
 * values into doubles. A function that gives nothing usable does not stop the others: its figures
 * are missing and the result becomes false. The Reader holds one outcome at a time, so a reply has
 * to be read before the next call is made.
 */
#include "agenthost/serve/source_figures.h"

#include <strings.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>

#include "agenthost/records/request_builder.h"
#include "agenthost/text/gbk_text.h"

namespace agenthost {
namespace {

constexpr double kBytesPerMegabyte = 1024.0 * 1024.0;

// The queries of the sessions limit, the first that answers counting.
const char* const kSessionsLimitQueries[] = {
    "select limit_value from v$resource_limit where resource_name = 'sessions'",
    "select value from v$parameter where name = 'sessions'"};

// Field names are compared without regard to case, and -1 stands for a field that the reply lacks.
int FieldIndex(const Dataset& dataset, const char* name) {
  for (size_t i = 0; i < dataset.fields.size(); ++i) {
    if (strcasecmp(dataset.fields[i].name.c_str(), name) == 0) return static_cast<int>(i);
  }
  return -1;
}

// A value as a number: an integer, or a text that is one number (Oracle
// writes ".5" for 0.5), times 10 to the power exponent. A text is scaled in
// its decimal form, so that 30.92 per cent reads as the double nearest 0.3092.
bool NumberOf(const Value* value, double* number, int exponent = 0) {
  if (value == nullptr) return false;
  if (value->kind == Value::kInteger) {
    *number = value->integer * std::pow(10.0, exponent);
    return true;
  }
  if (value->kind != Value::kText || value->bytes.empty()) return false;
  const std::string& text = value->bytes;
  // Only these characters may pass, because strtod would also take "inf", "nan" and hexadecimal
  // text. A mixture such as "1-2" gets through here and is refused by the check of the end below.
  if (text.find_first_not_of(" +-.0123456789") != std::string::npos) return false;
  // Trailing spaces are cut off because the exponent must directly follow the digits: "30.92 "
  // with exponent -2 becomes "30.92e-2". Text of spaces alone becomes "e-2", in which strtod finds
  // no number.
  const std::string scaled = text.substr(0, text.find_last_not_of(' ') + 1) + "e" +
                             std::to_string(exponent);
  char* end = nullptr;
  // strtod sets errno when the number is out of range but does not clear it on success, so an
  // older error would otherwise look like a failure.
  errno = 0;
  *number = std::strtod(scaled.c_str(), &end);
  return errno == 0 && end == scaled.c_str() + scaled.size();
}

bool NumberAt(const Dataset& dataset, size_t row, const char* field, double* number,
              int exponent = 0) {
  const int index = FieldIndex(dataset, field);
  return index >= 0 && NumberOf(dataset.At(row, index), number, exponent);
}

std::string TextAt(const Dataset& dataset, size_t row, const char* field) {
  const int index = FieldIndex(dataset, field);
  const Value* value = index < 0 ? nullptr : dataset.At(row, index);
  // A missing field and a null value both give an empty text, so callers that must tell them apart
  // ask FieldIndex first.
  if (value == nullptr) return "";
  if (value->kind == Value::kInteger) return std::to_string(value->integer);
  return GbkToUtf8(value->bytes, true);
}

// The reply's one data set when the call succeeded with every host object
// given back, or nullptr.
class Reader {
 public:
  Reader(ServeHost* host, const std::string& data_source) : host_(host) {
    std::string gbk;
    if (!Utf8ToGbk(data_source, &gbk)) gbk = data_source;  // a name GBK lacks goes as it is
    source_ = Value::Text(gbk);
  }

  // The pointer returned leads into outcome_, which the next call replaces. nullptr also covers a
  // function that the plug-in does not announce.
  const Dataset* Answer(int32_t function_id, const char* sql = nullptr) {
    const AgentFunctionEntry* function = host_->plugin().Find(function_id);
    if (function == nullptr) return nullptr;
    RecordSet request;
    std::string error;
    if (sql == nullptr) {
      BuildRequest({{"data_source", source_}}, &request, &error);
    } else {
      BuildRequest({{"data_source", source_}, {"sql", Value::Text(sql)}}, &request, &error);
    }
    outcome_ = host_->Call(*function, request, CallOrigin::kCollector);
    if (outcome_.result != 0 || !outcome_.ledger.Balanced() ||
        outcome_.reply.datasets.size() != 1) {
      return nullptr;
    }
    return &outcome_.reply.datasets.front();
  }

 private:
  ServeHost* host_;
  Value source_;
  CallOutcome outcome_;
};

// A reply of one row with the field as a number, times 10 to the exponent.
bool Single(const Dataset* answer, const char* field, double* number, int exponent = 0) {
  return answer != nullptr && answer->RowCount() == 1 &&
         NumberAt(*answer, 0, field, number, exponent);
}

bool Percent(const Dataset* answer, const char* field, double* ratio) {
  // The exponent -2 makes a ratio of a percentage: "98.5" is read as 0.985.
  return Single(answer, field, ratio, -2);
}

}  // namespace

// Counters are added to and lists appended to, so *figures should be a fresh object. After false
// it still holds the figures that could be read.
bool CollectSourceFigures(ServeHost* host, const std::string& data_source,
                          SourceFigures* figures) {
  Reader reader(host, data_source);
  bool complete = true;

  const Dataset* answer = reader.Answer(1003);
  complete &= Single(answer, "CONNECT_NUM", &figures->connections) &&
              Single(answer, "ACTIVE_USER", &figures->active_users);

  answer = reader.Answer(1004);
  // A reply without rows is still complete as long as it has the expected field; the same holds
  // for the other lists below.
  complete &= answer != nullptr && FieldIndex(*answer, "TABLESPACE_NAME") >= 0;
  for (size_t row = 0; answer != nullptr && row < answer->RowCount(); ++row) {
    SourceFigures::Tablespace tablespace;
    tablespace.name = TextAt(*answer, row, "TABLESPACE_NAME");
    double ratio;
    const bool sized = NumberAt(*answer, row, "TOTAL_SPACE", &tablespace.size_bytes) &&
                       NumberAt(*answer, row, "USED_SPACE", &tablespace.used_bytes) &&
                       NumberAt(*answer, row, "FREE_SPACE", &tablespace.free_bytes);
    // A row without all three sizes is left out, and this does not make the result false.
    if (!sized) continue;
    tablespace.size_bytes *= kBytesPerMegabyte;
    tablespace.used_bytes *= kBytesPerMegabyte;
    tablespace.free_bytes *= kBytesPerMegabyte;
    // The ratio goes through a local variable so that the optional stays empty when FREE_PCT is
    // missing or no number.
    if (NumberAt(*answer, row, "FREE_PCT", &ratio, -2)) tablespace.free_ratio = ratio;
    figures->tablespaces.push_back(std::move(tablespace));
  }

  // &= evaluates its right side even when complete is already false, so a failed function does not
  // keep the later ones from being called. && would skip them.
  complete &= Percent(reader.Answer(1006), "BUFFER_HITS", &figures->buffer_cache_hit_ratio);
  complete &= Percent(reader.Answer(1007), "DDHITS", &figures->dictionary_cache_hit_ratio);
  complete &= Percent(reader.Answer(1008), "LIBHITS", &figures->library_cache_hit_ratio);

  answer = reader.Answer(1011);
  complete &= answer != nullptr && FieldIndex(*answer, "STATUS") >= 0;
  for (size_t row = 0; answer != nullptr && row < answer->RowCount(); ++row) {
    ++figures->sessions_total;
    figures->sessions_active += strcasecmp(TextAt(*answer, row, "STATUS").c_str(), "ACTIVE") == 0;
  }

  answer = reader.Answer(1012);
  complete &= answer != nullptr && FieldIndex(*answer, "REQUEST") >= 0;
  for (size_t row = 0; answer != nullptr && row < answer->RowCount(); ++row) {
    double request;
    // The comparison adds 0 or 1 to the count. request is looked at only after NumberAt has filled
    // it, and an unreadable value counts as not waiting.
    figures->locks_waiting += NumberAt(*answer, row, "REQUEST", &request) && request != 0;
  }

  answer = reader.Answer(1013);
  complete &= answer != nullptr && FieldIndex(*answer, "TYPE") >= 0;
  for (size_t row = 0; answer != nullptr && row < answer->RowCount(); ++row) {
    double count;
    if (NumberAt(*answer, row, "COUNT", &count)) {
      figures->locks.emplace_back(TextAt(*answer, row, "TYPE"), count);
    }
  }

  complete &= Percent(reader.Answer(1015), "CPURATIO", &figures->cpu_busy_ratio);

  answer = reader.Answer(1016);
  complete &= answer != nullptr && FieldIndex(*answer, "sid") >= 0;
  // A session can appear in several rows, so the sids go into a set: rows with 41, 57 and 41 count
  // as two sessions.
  std::set<std::string> deadlocked;
  for (size_t row = 0; answer != nullptr && row < answer->RowCount(); ++row) {
    deadlocked.insert(TextAt(*answer, row, "sid"));
  }
  figures->deadlocked_sessions = static_cast<double>(deadlocked.size());

  // The second query is tried only when the first gives no number, for instance a text such as
  // "UNLIMITED". If neither does, sessions_limit stays empty and complete is not touched.
  for (const char* sql : kSessionsLimitQueries) {
    answer = reader.Answer(1999, sql);
    double limit;
    // The value is taken by position, since the two queries name their column differently.
    if (answer != nullptr && answer->RowCount() == 1 && !answer->fields.empty() &&
        NumberOf(answer->At(0, 0), &limit)) {
      figures->sessions_limit = limit;
      break;
    }
  }
  return complete;
}

}  // namespace agenthost
