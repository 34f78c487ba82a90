/*
 * Turns a call's reply into text for a person, either as full tables or as one line about a
 * failure. Both ways first ask ErrorLayoutOf whether a data set has the shape of an error reply,
 * since the result alone does not tell: an error reply can come with result 0. Both then take the
 * "error_info" texts through ErrorInfos, which converts them to UTF-8, because EnglishGloss looks
 * for its phrases in UTF-8.
 */
#include "agenthost/printers/call_report.h"

#include <vector>

#include "agenthost/printers/english_gloss.h"
#include "agenthost/text/gbk_text.h"

namespace agenthost {
namespace {

constexpr int32_t kDeadlockReport = 1016;

enum class ErrorLayout { kNone, kGeneral, kWithPath };

// Names must match in number and order. A data set with the error fields and one more is therefore
// treated as data.
bool HasFields(const Dataset& dataset, const std::vector<std::string>& names) {
  if (dataset.fields.size() != names.size()) return false;
  for (size_t i = 0; i < names.size(); ++i) {
    if (dataset.fields[i].name != names[i]) return false;
  }
  return true;
}

// The plug-in's failure layouts: the general error reply, and the one with
// an execution path that forwarding and an empty result set give.
ErrorLayout ErrorLayoutOf(const Dataset& dataset) {
  // Error replies are recognised by exactly one row, so a longer table with the same field names
  // keeps its plain heading.
  if (dataset.RowCount() != 1) return ErrorLayout::kNone;
  if (HasFields(dataset, {"error_no", "error_info", "assert"})) return ErrorLayout::kGeneral;
  if (HasFields(dataset, {"error_pathinfo", "error_no", "error_info"})) {
    return ErrorLayout::kWithPath;
  }
  return ErrorLayout::kNone;
}

// The number counts from 1 and is used just for plain data; an error reply is headed by its kind
// and the result.
std::string Heading(const Dataset& dataset, size_t number, int32_t result) {
  const ErrorLayout layout = ErrorLayoutOf(dataset);
  if (layout == ErrorLayout::kNone) return DatasetHeading(dataset, number);
  const std::string name =
      layout == ErrorLayout::kGeneral ? "general error reply" : "error reply with execution path";
  return result == 0 ? name + ", although the function returned 0"
                     : name + ": the call failed with result " + std::to_string(result);
}

// The UTF-8 texts of the data set's "error_info" values.
std::vector<std::string> ErrorInfos(const Dataset& dataset) {
  // Goes through the fields by name and not by a fixed position, because "error_info" is second in
  // one layout and third in the other. Data sets that are no error reply are searched too, so the
  // fixed text of a success is found as well.
  std::vector<std::string> texts;
  for (size_t f = 0; f < dataset.fields.size(); ++f) {
    if (dataset.fields[f].name != "error_info") continue;
    for (size_t r = 0; r < dataset.RowCount(); ++r) {
      const Value* value = dataset.At(r, f);
      // A missing value or one of another kind is passed over, so the list can be shorter than the
      // row count, or empty.
      if (value != nullptr && value->kind == Value::kText) {
        texts.push_back(GbkToUtf8(value->bytes, true));
      }
    }
  }
  return texts;
}

}  // namespace

std::string FormatCallReply(int32_t function_id, int32_t result, const RecordSet& reply,
                            const TableStyle& style) {
  std::string out;
  for (size_t i = 0; i < reply.datasets.size(); ++i) {
    const Dataset& dataset = reply.datasets[i];
    // Puts a blank line between data sets, but none before the first.
    if (i > 0) out += '\n';
    out += FormatDataset(dataset, Heading(dataset, i + 1, result), style);
    for (const std::string& text : ErrorInfos(dataset)) {
      const std::string gloss = EnglishGloss(text);
      if (!gloss.empty()) out += "in English: " + gloss + '\n';
    }
  }
  // Silence is taken for good news just when the call succeeded and gave one data set that has
  // fields but no rows. An error reply has a row, and so never gets this line.
  if (function_id == kDeadlockReport && result == 0 && reply.datasets.size() == 1 &&
      !reply.datasets[0].fields.empty() && reply.datasets[0].RowCount() == 0) {
    out += "no deadlock: no session waits in a cycle\n";
  }
  return out;
}

std::string FailureSummary(const std::string& function, int32_t result, const RecordSet& reply) {
  std::string line = function + " returned " + std::to_string(result);
  // The size is tested first, so that datasets[0] is not read from a reply without data sets.
  if (reply.datasets.size() != 1 || ErrorLayoutOf(reply.datasets[0]) == ErrorLayout::kNone) {
    return line;
  }
  for (const std::string& text : ErrorInfos(reply.datasets[0])) {
    // The conversion shows a line break as \x0A, which keeps the summary on one line.
    line += ": " + text;
    const std::string gloss = EnglishGloss(text);
    if (!gloss.empty()) line += " (in English: " + gloss + ")";
  }
  return line;
}

}  // namespace agenthost
