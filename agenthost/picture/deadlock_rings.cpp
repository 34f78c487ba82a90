/*
 * Turns the flat rows of a report into rings. The reply must hold one data set with the six fields
 * used here, found by name; the rows are then read in order, and neighbours with the same Id form
 * one ring. The rings are gathered in a local vector and handed over after the last row, so a
 * failure leaves *rings as it was. Member texts stay in the bytes of the reply, while text quoted
 * in an error is turned into UTF-8.
 */
#include "agenthost/picture/deadlock_rings.h"

#include <iterator>
#include <set>

#include "agenthost/text/gbk_text.h"

namespace agenthost {
namespace {

constexpr int kMissing = -1;

int FieldIndex(const Dataset& data, const std::string& name) {
  for (size_t i = 0; i < data.fields.size(); ++i) {
    if (data.fields[i].name == name) return static_cast<int>(i);
  }
  return kMissing;
}

// Accepts nullptr and kinds other than integer and text, so that an error can be worded even from
// an incomplete reply.
std::string Shown(const Value* value) {
  if (value == nullptr) return "(none)";
  switch (value->kind) {
    case Value::kInteger:
      return std::to_string(value->integer);
    case Value::kText:
      return "\"" + GbkToUtf8(value->bytes, true) + "\"";
    default:
      return "(none)";
  }
}

// Why data, which lacks the field missing, is no deadlock report; an error
// reply's own text says why there is none.
std::string NotAReport(const Dataset& data, const std::string& missing) {
  const int error_no = FieldIndex(data, "error_no");
  const int error_info = FieldIndex(data, "error_info");
  if (error_no == kMissing || error_info == kMissing) {
    return "the reply is no deadlock report: it has no field \"" + missing + "\"";
  }
  return "the reply is an error reply, no deadlock report: error_no " +
         Shown(data.At(0, error_no)) + ", error_info " + Shown(data.At(0, error_info));
}

// Reads the values of whole rows, naming the row and field of a fault.
class RowReader {
 public:
  // Keeps a reference and a pointer, so data and error must outlive the reader.
  RowReader(const Dataset& data, std::string* error) : data_(data), error_(error) {}

  // Needs a row below RowCount and a field that was found; the caller has already refused a short
  // last row.
  bool Integer(size_t row, int field, int32_t* out) {
    const Value* value = data_.At(row, field);
    if (value->kind != Value::kInteger) return Fail(row, field, "holds no integer");
    *out = value->integer;
    return true;
  }

  bool Text(size_t row, int field, std::string* out) {
    const Value* value = data_.At(row, field);
    if (value->kind == Value::kNoText) {
      *out = "(null)";  // as the table printer shows it
      return true;
    }
    if (value->kind != Value::kText) return Fail(row, field, "holds no text");
    *out = value->bytes;
    return true;
  }

  // Counts rows from 1 for the reader of the message, and returns false so that a caller can fail
  // in one statement.
  bool Fail(size_t row, int field, const std::string& what) {
    *error_ = "row " + std::to_string(row + 1) + ": field \"" + data_.fields[field].name +
              "\" " + what;
    return false;
  }

 private:
  const Dataset& data_;
  std::string* error_;
};

}  // namespace

bool ReadDeadlockRings(const RecordSet& reply, std::vector<DeadlockRing>* rings,
                       std::string* error) {
  if (reply.datasets.size() != 1) {
    *error = "the reply holds " + std::to_string(reply.datasets.size()) +
             " data sets; a deadlock report holds one";
    return false;
  }
  const Dataset& data = reply.datasets[0];
  const char* const kNames[] = {"Id", "sid", "serial#", "username", "program", "sql_text"};
  int fields[std::size(kNames)];
  // Stops at the first name that is missing, so an error reply is noticed at "Id".
  for (size_t i = 0; i < std::size(kNames); ++i) {
    fields[i] = FieldIndex(data, kNames[i]);
    if (fields[i] != kMissing) continue;
    *error = NotAReport(data, kNames[i]);
    return false;
  }
  // Bound by position: the names here must keep the order of kNames.
  const auto [id, sid, serial, username, program, sql_text] = fields;
  // The divisor is not 0, since six fields were found. With 11 fields and 25 values the remainder
  // is 3, reported as 3 of the 11 values.
  if (data.values.size() % data.fields.size() != 0) {
    *error = "row " + std::to_string(data.RowCount()) + " is short: it holds " +
             std::to_string(data.values.size() % data.fields.size()) + " of the " +
             std::to_string(data.fields.size()) + " values";
    return false;
  }

  RowReader reader(data, error);
  std::vector<DeadlockRing> read;
  // The Ids of the cycles begun so far.
  std::set<int32_t> seen;
  for (size_t row = 0; row < data.RowCount(); ++row) {
    int32_t cycle = 0;
    RingMember member;
    if (!reader.Integer(row, id, &cycle) || !reader.Integer(row, sid, &member.sid) ||
        !reader.Integer(row, serial, &member.serial) ||
        !reader.Text(row, username, &member.username) ||
        !reader.Text(row, program, &member.program) ||
        !reader.Text(row, sql_text, &member.sql_text)) {
      return false;
    }
    if (read.empty() || read.back().id != cycle) {
      // A ring is its rows in order; a cycle split by another would be
      // drawn as a ring that does not exist.
      if (!seen.insert(cycle).second) {
        return reader.Fail(row, id, "goes back to cycle " + std::to_string(cycle) +
                                        " after another cycle began");
      }
      read.push_back(DeadlockRing{cycle, {}});
    }
    // A ring is open at this point, either the one just added or the one that this row continues.
    read.back().members.push_back(std::move(member));
  }
  *rings = std::move(read);
  // A report without rows also ends here, with no rings; that means no deadlock and is no error.
  return true;
}

}  // namespace agenthost
