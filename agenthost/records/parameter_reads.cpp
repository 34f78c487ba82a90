/*
 * Collects what a plug-in asked for during a call and compares it with the request it was sent.
 * Named, Indexed and PacketTaken only add to the record; Warnings, run after the reads, walks the
 * fields of the first data set and matches each against that record by position and by name.
 * Lookups stay in the order first made, which is the order the warnings list them in.
 */
#include "agenthost/records/parameter_reads.h"

#include <strings.h>

#include <algorithm>

#include "agenthost/text/gbk_text.h"
#include "agenthost/text/integer_text.h"

namespace agenthost {

// Exact spelling counts here: Sid and sid are two entries, and so is one name asked in two ways.
// Warnings merges them for display.
void ParameterReads::Named(const char* name, How how) {
  if (name == nullptr) return;
  for (const Lookup& lookup : lookups_) {
    if (lookup.how == how && lookup.name == name) return;
  }
  lookups_.push_back({name, how});
}

void ParameterReads::Indexed(int index) {
  if (std::find(indexes_.begin(), indexes_.end(), index) == indexes_.end()) {
    indexes_.push_back(index);
  }
}

// The reader finds names regardless of letter case, and so does this.
bool ParameterReads::ReadAs(const std::string& name, How how) const {
  return std::any_of(lookups_.begin(), lookups_.end(), [&](const Lookup& lookup) {
    return lookup.how == how && strcasecmp(lookup.name.c_str(), name.c_str()) == 0;
  });
}

std::vector<std::string> ParameterReads::Warnings(const RecordSet& request) const {
  std::vector<std::string> warnings;
  if (request.datasets.empty()) return warnings;
  const Dataset& parameters = request.datasets.front();

  std::vector<const std::string*> names;  // each name once, as first asked
  for (const Lookup& lookup : lookups_) {
    if (std::none_of(names.begin(), names.end(), [&](const std::string* name) {
          return strcasecmp(name->c_str(), lookup.name.c_str()) == 0;
        })) {
      names.push_back(&lookup.name);
    }
  }
  std::string asked;
  for (const std::string* name : names) {
    asked += (asked.empty() ? "" : ", ") + GbkToUtf8(*name, true);
  }
  if (asked.empty()) asked = "no parameter by name";

  for (size_t i = 0; i < parameters.fields.size(); ++i) {
    const std::string& name = parameters.fields[i].name;
    const std::string shown = "'" + GbkToUtf8(name, true) + "'";
    const bool by_index =
        std::find(indexes_.begin(), indexes_.end(), static_cast<int>(i)) != indexes_.end();
    const bool as_text = ReadAs(name, How::kGetString);
    const bool as_integer = ReadAs(name, How::kGetInteger);
    if (!by_index && !as_text && !as_integer) {
      // A taken packet silences only this warning; a text read with GetInteger is still reported
      // below.
      if (!packet_taken_) {
        warnings.push_back("parameter " + shown + " was never read; the function read " + asked);
      }
      continue;
    }
    // Only the first row is looked at; At gives null when no value was added for the field.
    const Value* value = parameters.At(0, i);
    if (as_integer && value != nullptr && value->kind == Value::kText) {
      // Whether the text parsed is not checked: the warning shows what number holds afterwards, 0
      // for the text abc.
      int32_t number = 0;
      ParseInt32(value->bytes, &number);
      warnings.push_back("parameter " + shown + " is the text '" + GbkToUtf8(value->bytes, true) +
                         "', which the function read as the integer " + std::to_string(number));
    }
  }
  return warnings;
}

}  // namespace agenthost
