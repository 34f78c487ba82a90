/*
 * Gives a SQLite connection Oracle's scalar functions. RegisterOracleFunctions walks the kScalars
 * table, hands SQLite a callback for a name and argument count, then registers the aggregates. A
 * callback typically settles NULL first, reads its arguments through the small helpers, and ends
 * by setting a result or an ORA- error on the context. Dates travel between calls as text, so they
 * are parsed on the way in and written out again. Compiled regular expressions are the one thing
 * kept from call to call.
 */
#include "agenthost/oracle_sql/oracle_functions.h"

#include <strings.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "agenthost/oracle_sql/internal/aggregates.h"
#include "agenthost/oracle_sql/number_format.h"
#include "agenthost/oracle_sql/oracle_dates.h"

namespace agenthost {

namespace {

using Args = sqlite3_value**;

bool IsNull(sqlite3_value* value) { return sqlite3_value_type(value) == SQLITE_NULL; }

bool AnyNull(int argc, Args argv) {
  for (int i = 0; i < argc; ++i) {
    if (IsNull(argv[i])) return true;
  }
  return false;
}

// The text must be asked for before its size: sqlite3_value_text may convert a number to UTF-8,
// and sqlite3_value_bytes then counts that form. The view points into SQLite's value, so it must
// not outlive the call.
std::string_view Text(sqlite3_value* value) {
  const unsigned char* text = sqlite3_value_text(value);
  return text == nullptr ? std::string_view()
                         : std::string_view(reinterpret_cast<const char*>(text), sqlite3_value_bytes(value));
}

bool IsNumber(sqlite3_value* value) {
  const int type = sqlite3_value_type(value);
  return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

void ResultText(sqlite3_context* context, const std::string& text) {
  sqlite3_result_text(context, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void ResultError(sqlite3_context* context, const std::string& text) {
  sqlite3_result_error(context, text.data(), static_cast<int>(text.size()));
}

// A whole number as an integer, as Oracle shows it; any other as a real.
void ResultNumber(sqlite3_context* context, double value) {
  // Doubles hold whole numbers exactly up to 2^53, about 9.007e15, so below this bound the cast
  // loses nothing. 3.0 becomes the integer 3, while 2.5, 1e16 and infinity stay real.
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 9.0e15) {
    sqlite3_result_int64(context, static_cast<sqlite3_int64>(value));
  } else {
    sqlite3_result_double(context, value);
  }
}

// On failure the error is already set on the context, so the caller must return without setting a
// result over it.
bool DateArgument(sqlite3_context* context, sqlite3_value* value, LabDate* date) {
  if (ParseLabDate(Text(value), date)) return true;
  ResultError(context, "ORA-01861: literal does not match format string");
  return false;
}

// The byte offsets of the characters of a UTF-8 text, and its end.
std::vector<size_t> CharacterStarts(std::string_view text) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character and are skipped. The bytes 61 C3 A9 give 0,
    // 1, 3: character i spans starts[i] to starts[i + 1], and the number of characters is the size
    // minus one.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  }
  starts.push_back(text.size());
  return starts;
}

// The bytes a character takes in the database's character set, ZHS16GBK.
int GbkWidth(std::string_view text, size_t begin, size_t end) {
  return end - begin == 1 && static_cast<unsigned char>(text[begin]) < 0x80 ? 1 : 2;
}

// One number among the two makes the comparison numeric: 9 is less than '10', but as two texts '9'
// is greater than '10', by bytes. Callers must deal with NULL beforehand and use the sign alone,
// since the text branch need not return -1 or 1.
int Compare(sqlite3_value* a, sqlite3_value* b) {
  if (IsNumber(a) || IsNumber(b)) {
    const double x = sqlite3_value_double(a);
    const double y = sqlite3_value_double(b);
    return x < y ? -1 : x > y ? 1 : 0;
  }
  return Text(a).compare(Text(b));
}

void Nvl(sqlite3_context* context, int, Args argv) {
  sqlite3_result_value(context, IsNull(argv[0]) ? argv[1] : argv[0]);
}

void Nvl2(sqlite3_context* context, int, Args argv) {
  sqlite3_result_value(context, IsNull(argv[0]) ? argv[2] : argv[1]);
}

// DECODE(expr, search, result, ..., [default]): a NULL matches a NULL.
void Decode(sqlite3_context* context, int argc, Args argv) {
  if (argc < 3) {
    ResultError(context, "ORA-00938: not enough arguments for function");
    return;
  }
  // i + 1 < argc keeps a lone last argument out of the pairs. DECODE(x, 1, 'a', 'z') has argc 4,
  // so one pair is tested and argv[3] is the default; with argc 5 there are two pairs and no
  // default.
  for (int i = 1; i + 1 < argc; i += 2) {
    const bool both_null = IsNull(argv[0]) && IsNull(argv[i]);
    if (both_null || (!IsNull(argv[0]) && !IsNull(argv[i]) && Compare(argv[0], argv[i]) == 0)) {
      sqlite3_result_value(context, argv[i + 1]);
      return;
    }
  }
  if (argc % 2 == 0) sqlite3_result_value(context, argv[argc - 1]);
  else sqlite3_result_null(context);
}

// GREATEST and LEAST in one loop: kSign 1 keeps the larger value, -1 flips the comparison to keep
// the smaller. The strict test leaves the first of equal values in place, and one NULL makes the
// result NULL.
template <int kSign>
void Extreme(sqlite3_context* context, int argc, Args argv) {
  if (AnyNull(argc, argv)) {
    sqlite3_result_null(context);
    return;
  }
  int best = 0;
  for (int i = 1; i < argc; ++i) {
    if (Compare(argv[i], argv[best]) * kSign > 0) best = i;
  }
  sqlite3_result_value(context, argv[best]);
}

void Trunc(sqlite3_context* context, int argc, Args argv) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(context);
  LabDate date;
  if (sqlite3_value_type(argv[0]) == SQLITE_TEXT && ParseLabDate(Text(argv[0]), &date)) {
    LabDate out;
    std::string error;
    if (!TruncateDate(date, argc > 1 ? Text(argv[1]) : "", false, &out, &error)) return ResultError(context, error);
    return ResultText(context, out.Text());
  }
  // An integer with no places is returned untouched, because a trip through double could lose
  // digits beyond 2^53.
  if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && argc == 1) return sqlite3_result_value(context, argv[0]);
  // The scale moves the wanted digits in front of the point: TRUNC(123.456, 2) cuts 12345.6 to
  // 12345 and divides back to 123.45. A negative count works the same way, TRUNC(1234, -2) giving
  // 1200.
  const double scale = std::pow(10.0, argc > 1 ? sqlite3_value_int(argv[1]) : 0);
  ResultNumber(context, std::trunc(sqlite3_value_double(argv[0]) * scale) / scale);
}

// The date path behind oracle_trunc_date and oracle_round_date: a text that is no date raises
// ORA-01861 here, where Trunc would go on to read it as a number.
void DateUnitFunction(sqlite3_context* context, int argc, Args argv, bool round) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(context);
  LabDate date, out;
  if (!DateArgument(context, argv[0], &date)) return;
  std::string error;
  if (!TruncateDate(date, argc > 1 ? Text(argv[1]) : "", round, &out, &error)) return ResultError(context, error);
  ResultText(context, out.Text());
}
void TruncDate(sqlite3_context* context, int argc, Args argv) { DateUnitFunction(context, argc, argv, false); }
void RoundDate(sqlite3_context* context, int argc, Args argv) { DateUnitFunction(context, argc, argv, true); }

template <double (*kRound)(double)>
void WholeNumber(sqlite3_context* context, int, Args argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(context);
  ResultNumber(context, kRound(sqlite3_value_double(argv[0])));
}

// The order of the tests decides the meaning: a text that reads as a date is formatted as one,
// other text without a model comes back as it is, and the rest is treated as a number.
void ToChar(sqlite3_context* context, int argc, Args argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(context);
  std::string out, error;
  const int type = sqlite3_value_type(argv[0]);
  LabDate date;
  if (type == SQLITE_TEXT && ParseLabDate(Text(argv[0]), &date)) {
    const std::string_view format = argc > 1 && !IsNull(argv[1]) ? Text(argv[1]) : "YYYY-MM-DD HH24:MI:SS";
    if (!FormatDate(date, format, &out, &error)) return ResultError(context, error);
    return ResultText(context, out);
  }
  if (type == SQLITE_TEXT && argc == 1) return sqlite3_result_value(context, argv[0]);
  if (argc == 1 || IsNull(argv[1])) {
    const bool integer = type == SQLITE_INTEGER;
    return ResultText(context, OracleNumberText(sqlite3_value_double(argv[0]), integer, sqlite3_value_int64(argv[0])));
  }
  // sqlite3_value_numeric_type tries to read the text as a number and still says SQLITE_TEXT when
  // it cannot. So '12.5' goes on to the number model, while 'abc' stops here.
  if (type == SQLITE_TEXT && sqlite3_value_numeric_type(argv[0]) == SQLITE_TEXT) {
    return ResultError(context, "ORA-01722: invalid number");
  }
  if (!FormatNumber(sqlite3_value_double(argv[0]), Text(argv[1]), &out, &error)) return ResultError(context, error);
  ResultText(context, out);
}

void DateFromText(sqlite3_context* context, int argc, Args argv, bool timestamp) {
  if (IsNull(argv[0])) return sqlite3_result_null(context);
  LabDate date;
  std::string error;
  if (argc == 1 || IsNull(argv[1])) {
    if (!ParseLabDate(Text(argv[0]), &date)) return ResultError(context, "ORA-01861: literal does not match format string");
  } else if (!ParseDate(Text(argv[0]), Text(argv[1]), &date, &error)) {
    return ResultError(context, error);
  }
  ResultText(context, timestamp ? date.TimestampText() : date.Text());
}
void ToDate(sqlite3_context* context, int argc, Args argv) { DateFromText(context, argc, argv, false); }
void ToTimestamp(sqlite3_context* context, int argc, Args argv) { DateFromText(context, argc, argv, true); }

void ToNumber(sqlite3_context* context, int argc, Args argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(context);
  if (IsNumber(argv[0])) return sqlite3_result_value(context, argv[0]);
  std::string text;
  for (char c : Text(argv[0])) {
    // A model's group marks and currency are not part of the number.
    if (argc > 1 && (c == ',' || c == '$')) continue;
    if (c != ' ') text += c;
  }
  char* end = nullptr;
  const double value = text.empty() ? 0 : std::strtod(text.c_str(), &end);
  // strtod accepts more than is wanted: the end check refuses trailing text, the next two refuse
  // nan, inf and an overflow such as 1e999, and x or p marks a hexadecimal form. The empty test
  // comes first because end is still null then.
  if (text.empty() || end != text.c_str() + text.size() || std::isnan(value) || std::isinf(value) ||
      text.find_first_of("xXpP") != std::string::npos) {
    return ResultError(context, "ORA-01722: invalid number");
  }
  if (text.find_first_of(".eE") == std::string::npos) ResultNumber(context, value);
  else sqlite3_result_double(context, value);
}

void Substr(sqlite3_context* context, int argc, Args argv) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(context);
  const std::string_view text = Text(argv[0]);
  const std::vector<size_t> starts = CharacterStarts(text);
  const long long count = static_cast<long long>(starts.size()) - 1;
  long long position = sqlite3_value_int64(argv[1]);
  if (position == 0) position = 1;
  // A negative position counts from the end: with 5 characters, -2 becomes 4, so SUBSTR('hello',
  // -2) gives 'lo'. One that reaches before the start, such as -9, becomes -3 and yields NULL
  // below.
  if (position < 0) position = count + position + 1;
  // A fractional length is floored, so 2.9 takes two characters and 0.5 ends as NULL. Without a
  // length the whole count is used, which min then limits to what is left.
  long long length = argc > 2 ? static_cast<long long>(std::floor(sqlite3_value_double(argv[2]))) : count;
  if (position < 1 || position > count || length < 1) return sqlite3_result_null(context);
  const long long last = std::min(count, position - 1 + length);
  const size_t begin = starts[position - 1];
  ResultText(context, std::string(text.substr(begin, starts[last] - begin)));
}

// SUBSTRB counts GBK bytes; a character cut in two becomes a blank.
void Substrb(sqlite3_context* context, int argc, Args argv) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(context);
  const std::string_view text = Text(argv[0]);
  const std::vector<size_t> starts = CharacterStarts(text);
  long long total = 0;
  for (size_t i = 0; i + 1 < starts.size(); ++i) total += GbkWidth(text, starts[i], starts[i + 1]);
  long long position = sqlite3_value_int64(argv[1]);
  if (position == 0) position = 1;
  if (position < 0) position = total + position + 1;
  const long long length = argc > 2 ? sqlite3_value_int64(argv[2]) : total;
  if (position < 1 || position > total || length < 1) return sqlite3_result_null(context);
  const long long first = position, last = position + length - 1;  // bytes, from 1
  std::string out;
  long long at = 1;
  for (size_t i = 0; i + 1 < starts.size(); ++i) {
    const int width = GbkWidth(text, starts[i], starts[i + 1]);
    const long long from = at, to = at + width - 1;
    // from and to are the GBK bytes this character covers. With two double-byte characters,
    // position 2 and length 2 ask for bytes 2 to 3; the characters cover 1 to 2 and 3 to 4, so
    // neither fits whole and each leaves one blank.
    if (from >= first && to <= last) out.append(text.substr(starts[i], starts[i + 1] - starts[i]));
    else if (to >= first && from <= last) out.append(static_cast<size_t>(std::min(to, last) - std::max(from, first) + 1), ' ');
    at += width;
  }
  ResultText(context, out);
}

void Lengthb(sqlite3_context* context, int, Args argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(context);
  const std::string_view text = Text(argv[0]);
  const std::vector<size_t> starts = CharacterStarts(text);
  long long total = 0;
  for (size_t i = 0; i + 1 < starts.size(); ++i) total += GbkWidth(text, starts[i], starts[i + 1]);
  sqlite3_result_int64(context, total);
}

// INSTR(text, part[, position[, occurrence]]) in characters; a negative
// position searches backwards from the end.
void Instr(sqlite3_context* context, int argc, Args argv) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(context);
  const std::string_view text = Text(argv[0]);
  const std::string_view part = Text(argv[1]);
  const long long position = argc > 2 ? sqlite3_value_int64(argv[2]) : 1;
  const long long occurrence = argc > 3 ? sqlite3_value_int64(argv[3]) : 1;
  if (position == 0 || occurrence < 1) return sqlite3_result_int64(context, 0);
  const std::vector<size_t> starts = CharacterStarts(text);
  const long long count = static_cast<long long>(starts.size()) - 1;
  long long found = 0;
  auto matches = [&](long long index) { return text.compare(starts[index], part.size(), part) == 0 && starts[index] + part.size() <= text.size(); };
  if (position > 0) {
    // Moving one character at a time lets matches overlap: 'aa' occurs twice in 'aaa', at 1 and 2.
    for (long long i = position - 1; i < count; ++i) {
      if (matches(i) && ++found == occurrence) return sqlite3_result_int64(context, i + 1);
    }
  } else {
    // -1 starts at the last character. INSTR('banana', 'a', -1, 2) begins at index 5, finds 'a'
    // there and again at index 3, and returns 4: the result counts from the front in both
    // directions.
    for (long long i = count + position; i >= 0; --i) {
      if (matches(i) && ++found == occurrence) return sqlite3_result_int64(context, i + 1);
    }
  }
  sqlite3_result_int64(context, 0);
}

template <bool kLeft>
void Pad(sqlite3_context* context, int argc, Args argv) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(context);
  const std::string_view text = Text(argv[0]);
  const long long length = sqlite3_value_int64(argv[1]);
  const std::string_view fill = argc > 2 ? Text(argv[2]) : " ";
  // An empty fill must stop here: fill_count would be 0 and the modulo below would divide by it.
  if (length < 1 || fill.empty()) return sqlite3_result_null(context);
  const std::vector<size_t> starts = CharacterStarts(text);
  const long long count = static_cast<long long>(starts.size()) - 1;
  // A text already long enough loses its right end for both functions, so LPAD('abcd', 3) gives
  // 'abc'.
  if (count >= length) return ResultText(context, std::string(text.substr(0, starts[length])));
  const std::vector<size_t> fill_starts = CharacterStarts(fill);
  const long long fill_count = static_cast<long long>(fill_starts.size()) - 1;
  std::string padding;
  for (long long i = 0; i < length - count; ++i) {
    const long long k = i % fill_count;
    padding.append(fill.substr(fill_starts[k], fill_starts[k + 1] - fill_starts[k]));
  }
  ResultText(context, kLeft ? padding + std::string(text) : std::string(text) + padding);
}

void Initcap(sqlite3_context* context, int, Args argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(context);
  std::string text(Text(argv[0]));
  bool start = true;
  for (char& c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Bytes of a multi-byte character count as part of a word, so a letter right after one is
    // lowered, not raised. Digits do too: '2ND' becomes '2nd'.
    if (std::isalnum(u) || u >= 0x80) {
      c = static_cast<char>(start ? std::toupper(u) : std::tolower(u));
      start = false;
    } else {
      start = true;
    }
  }
  ResultText(context, text);
}

// CONCAT and ||: NULL is the empty text, a number is written as TO_CHAR
// writes it.
void Concat(sqlite3_context* context, int argc, Args argv) {
  std::string out;
  for (int i = 0; i < argc; ++i) {
    const int type = sqlite3_value_type(argv[i]);
    if (type == SQLITE_FLOAT || type == SQLITE_INTEGER) {
      out += OracleNumberText(sqlite3_value_double(argv[i]), type == SQLITE_INTEGER, sqlite3_value_int64(argv[i]));
    } else {
      out.append(Text(argv[i]));
    }
  }
  // Oracle's empty text is NULL.
  if (out.empty()) return sqlite3_result_null(context);
  ResultText(context, out);
}

void Chr(sqlite3_context* context, int, Args argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(context);
  const long long code = sqlite3_value_int64(argv[0]);
  // Up to 127 a single byte is a whole UTF-8 character, which is what the result below consists
  // of.
  if (code < 0 || code > 127) return ResultError(context, "ORA-01428: argument is out of range");
  ResultText(context, std::string(1, static_cast<char>(code)));
}

void Bitand(sqlite3_context* context, int argc, Args argv) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(context);
  sqlite3_result_int64(context, sqlite3_value_int64(argv[0]) & sqlite3_value_int64(argv[1]));
}

void DateAdd(sqlite3_context* context, int argc, Args argv) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(context);
  // Refuses a second operand that does not read as a number, as when two dates are added;
  // sqlite3_value_double would take the leading digits of a date for a count of days.
  if (!IsNumber(argv[1]) && sqlite3_value_numeric_type(argv[1]) == SQLITE_TEXT) {
    return ResultError(context, "ORA-00932: inconsistent datatypes: expected NUMBER got DATE");
  }
  LabDate date;
  if (!DateArgument(context, argv[0], &date)) return;
  // The number is in days, so 1.5 adds a day and twelve hours.
  ResultText(context, LabDate::FromDayNumber(date.DayNumber() + sqlite3_value_double(argv[1])).Text());
}

void AddMonthsFunction(sqlite3_context* context, int argc, Args argv) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(context);
  LabDate date;
  if (!DateArgument(context, argv[0], &date)) return;
  ResultText(context, AddMonths(date, sqlite3_value_int(argv[1])).Text());
}

void LastDay(sqlite3_context* context, int, Args argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(context);
  LabDate date;
  if (!DateArgument(context, argv[0], &date)) return;
  date.day = DaysInMonth(date.year, date.month);
  ResultText(context, date.Text());
}

void MonthsBetween(sqlite3_context* context, int argc, Args argv) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(context);
  LabDate a, b;
  if (!DateArgument(context, argv[0], &a) || !DateArgument(context, argv[1], &b)) return;
  const double months = (a.year - b.year) * 12.0 + (a.month - b.month);
  // Two dates on the same day of the month, or both on the last day of theirs, are whole months
  // apart and their times are ignored: 31 January to 29 February 2024 is exactly one month.
  const bool whole = a.day == b.day || (a.day == DaysInMonth(a.year, a.month) && b.day == DaysInMonth(b.year, b.month));
  const double seconds_a = a.hour * 3600.0 + a.minute * 60 + a.second;
  const double seconds_b = b.hour * 3600.0 + b.minute * 60 + b.second;
  // Otherwise the rest is a share of a 31-day month, whatever the month. Between 15 March and 10
  // January of one year, at midnight, it is 2 + 5 / 31, about 2.16; an earlier first date gives a
  // negative number.
  ResultNumber(context, whole ? months : months + ((a.day - b.day) + (seconds_a - seconds_b) / 86400.0) / 31.0);
}

void Extract(sqlite3_context* context, int argc, Args argv) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(context);
  LabDate date;
  if (!DateArgument(context, argv[1], &date)) return;
  const std::string_view unit = Text(argv[0]);
  // values and units run in parallel, so a new entry needs its partner and a higher loop bound.
  // The unit must come in upper case, since the comparison is exact.
  const int values[] = {date.year, date.month, date.day, date.hour, date.minute};
  const char* const units[] = {"YEAR", "MONTH", "DAY", "HOUR", "MINUTE"};
  for (int i = 0; i < 5; ++i) {
    if (unit == units[i]) return sqlite3_result_int64(context, values[i]);
  }
  if (unit == "SECOND") return ResultNumber(context, date.second + date.microsecond / 1e6);
  ResultError(context, "ORA-30076: invalid extract field for extract source");
}

// An interval is a plain number of days, the unit DateAdd adds: 90 minutes are 90 / 1440 = 0.0625.
void NumToDsInterval(sqlite3_context* context, int argc, Args argv) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(context);
  const std::string_view unit = Text(argv[1]);
  const double value = sqlite3_value_double(argv[0]);
  const char* const units[] = {"DAY", "HOUR", "MINUTE", "SECOND"};
  const double per_day[] = {1, 24, 1440, 86400};
  for (int i = 0; i < 4; ++i) {
    // strncasecmp looks at unit.size() bytes at most, so the size test is what stops 'D' or an
    // empty unit from passing as DAY.
    if (strncasecmp(unit.data(), units[i], unit.size()) == 0 && unit.size() == std::string_view(units[i]).size()) {
      return sqlite3_result_double(context, value / per_day[i]);
    }
  }
  ResultError(context, "ORA-01760: illegal argument for function");
}

void Sysdate(sqlite3_context* context, int, Args) { ResultText(context, Now().Text()); }
void Systimestamp(sqlite3_context* context, int, Args) { ResultText(context, Now().TimestampText()); }

// A REGEXP_ call's pattern compiled, kept beside the statement while its
// pattern and flags stay the same.
struct CompiledPattern {
  // Compared on reuse because SQLite ties the cached object to the pattern argument alone, while
  // the flags may differ from row to row.
  std::string flags;
  std::regex regex;
};

// The pattern at argv[pattern_at] with the flags at argv[flags_at] (when
// given); nullptr after a result error. *own holds a pattern SQLite keeps
// no copy of.
const std::regex* Pattern(sqlite3_context* context, Args argv, int pattern_at, int flags_at, int argc,
                          std::unique_ptr<CompiledPattern>* own) {
  const std::string flags(flags_at < argc ? Text(argv[flags_at]) : "");
  auto* cached = static_cast<CompiledPattern*>(sqlite3_get_auxdata(context, pattern_at));
  // SQLite keeps the object while the pattern argument is a constant, so a hit needs no comparison
  // of the pattern text and saves a compile per row.
  if (cached != nullptr && cached->flags == flags) return &cached->regex;
  std::regex_constants::syntax_option_type options = std::regex::ECMAScript;
  for (char flag : flags) {
    if (flag == 'i') {
      options |= std::regex::icase;
    } else if (flag != 'c' && flag != 'n' && flag != 'm' && flag != 'x') {
      ResultError(context, "ORA-01760: illegal argument for function");
      return nullptr;
    }
  }
  // std::regex reports a bad pattern by throwing, and the exception must end here because SQLite's
  // C code is what calls the callbacks.
  try {
    *own = std::make_unique<CompiledPattern>(
        CompiledPattern{flags, std::regex(std::string(Text(argv[pattern_at])), options)});
  } catch (const std::regex_error&) {
    ResultError(context, "ORA-12726: unmatched bracket in regular expression");
    return nullptr;
  }
  // release() hands ownership to SQLite, which runs the deleter when it drops the object, possibly
  // within this very call. *own is null from here on.
  sqlite3_set_auxdata(context, pattern_at, own->release(),
                      [](void* pattern) { delete static_cast<CompiledPattern*>(pattern); });
  // SQLite may have let it go at once, for a pattern that is no constant.
  auto* kept = static_cast<CompiledPattern*>(sqlite3_get_auxdata(context, pattern_at));
  // Asking again shows whether the object survived. If it did not, the first copy is gone and a
  // second is compiled into *own, which the caller must keep alive while it uses the pointer.
  if (kept != nullptr) return &kept->regex;
  *own = std::make_unique<CompiledPattern>(
      CompiledPattern{flags, std::regex(std::string(Text(argv[pattern_at])), options)});
  return &(*own)->regex;
}

void RegexpLike(sqlite3_context* context, int argc, Args argv) {
  if (IsNull(argv[0]) || IsNull(argv[1])) return sqlite3_result_null(context);
  std::unique_ptr<CompiledPattern> own;
  const std::regex* pattern = Pattern(context, argv, 1, 2, argc, &own);
  if (pattern == nullptr) return;
  const std::string text(Text(argv[0]));
  sqlite3_result_int(context, std::regex_search(text, *pattern) ? 1 : 0);
}

// REGEXP_SUBSTR(text, pattern[, position[, occurrence[, flags[, group]]]])
void RegexpSubstr(sqlite3_context* context, int argc, Args argv) {
  if (IsNull(argv[0]) || IsNull(argv[1])) return sqlite3_result_null(context);
  std::unique_ptr<CompiledPattern> own;
  const std::regex* pattern = Pattern(context, argv, 1, 4, argc, &own);
  if (pattern == nullptr) return;
  const std::string text(Text(argv[0]));
  const long long position = argc > 2 ? sqlite3_value_int64(argv[2]) : 1;
  const long long occurrence = argc > 3 ? sqlite3_value_int64(argv[3]) : 1;
  const int group = argc > 5 ? sqlite3_value_int(argv[5]) : 0;
  const std::vector<size_t> starts = CharacterStarts(text);
  if (position < 1 || occurrence < 1 || position > static_cast<long long>(starts.size()) - 1) {
    return sqlite3_result_null(context);
  }
  long long found = 0;
  // The search starts at the byte where the wanted character begins. For 'a1b22' with '[0-9]+',
  // position 1 and occurrence 2, the first match is '1' and the second, '22', is returned.
  for (auto it = std::sregex_iterator(text.begin() + starts[position - 1], text.end(), *pattern);
       it != std::sregex_iterator(); ++it) {
    if (++found == occurrence) {
      // Group 0 is the whole match. A group number beyond those of the pattern, or a group that
      // took no part in this match, gives NULL.
      if (group >= static_cast<int>(it->size()) || !(*it)[group].matched) return sqlite3_result_null(context);
      const std::string match = (*it)[group].str();
      if (match.empty()) return sqlite3_result_null(context);
      return ResultText(context, match);
    }
  }
  sqlite3_result_null(context);
}

// REGEXP_REPLACE(text, pattern[, replacement]); \1 in the replacement is
// the first group.
void RegexpReplace(sqlite3_context* context, int argc, Args argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(context);
  if (IsNull(argv[1])) return sqlite3_result_value(context, argv[0]);
  std::unique_ptr<CompiledPattern> own;
  const std::regex* pattern = Pattern(context, argv, 1, 5, argc, &own);
  if (pattern == nullptr) return;
  std::string replacement;
  const std::string_view given = argc > 2 ? Text(argv[2]) : "";
  for (size_t i = 0; i < given.size(); ++i) {
    // std::regex_replace marks a group with a dollar sign. The backslash becomes '$' and the digit
    // is copied on the next round, while a '$' already in the text is doubled to stay literal:
    // '\2-\1 $' turns into '$2-$1 $$'.
    if (given[i] == '\\' && i + 1 < given.size() && std::isdigit(static_cast<unsigned char>(given[i + 1]))) {
      replacement += '$';
    } else if (given[i] == '$') {
      replacement += "$$";
    } else {
      replacement += given[i];
    }
  }
  ResultText(context, std::regex_replace(std::string(Text(argv[0])), *pattern, replacement));
}

void RegexpCount(sqlite3_context* context, int argc, Args argv) {
  if (IsNull(argv[0]) || IsNull(argv[1])) return sqlite3_result_null(context);
  std::unique_ptr<CompiledPattern> own;
  const std::regex* pattern = Pattern(context, argv, 1, 3, argc, &own);
  if (pattern == nullptr) return;
  const std::string text(Text(argv[0]));
  // Matches do not overlap, unlike in Instr: 'aa' counts twice in 'aaaa'. No match gives 0.
  sqlite3_result_int64(context, std::distance(std::sregex_iterator(text.begin(), text.end(), *pattern),
                                              std::sregex_iterator()));
}

struct Scalar {
  const char* name;
  int arguments;  // -1 for any number
  void (*function)(sqlite3_context*, int, sqlite3_value**);
  // Becomes SQLITE_DETERMINISTIC, which lets SQLite reuse a result for equal arguments; the clock
  // functions must leave it false.
  bool deterministic;
};

// SQLite picks a function by name and argument count, so optional arguments take a row per
// accepted count. A row that shares both with a built-in, such as substr with 3, replaces it on
// this connection. With -1 the callback gets whatever count was written and has to go by argc.
const Scalar kScalars[] = {
    {"nvl", 2, Nvl, true},
    {"nvl2", 3, Nvl2, true},
    {"decode", -1, Decode, true},
    {"greatest", -1, Extreme<1>, true},
    {"least", -1, Extreme<-1>, true},
    {"trunc", 1, Trunc, true},
    {"trunc", 2, Trunc, true},
    {"oracle_trunc_date", 1, TruncDate, true},
    {"oracle_trunc_date", 2, TruncDate, true},
    {"oracle_round_date", 1, RoundDate, true},
    {"oracle_round_date", 2, RoundDate, true},
    {"ceil", 1, WholeNumber<std::ceil>, true},
    {"floor", 1, WholeNumber<std::floor>, true},
    {"to_char", 1, ToChar, true},
    {"to_char", 2, ToChar, true},
    {"to_char", 3, ToChar, true},
    {"to_date", 1, ToDate, true},
    {"to_date", 2, ToDate, true},
    {"to_date", 3, ToDate, true},
    {"to_timestamp", 1, ToTimestamp, true},
    {"to_timestamp", 2, ToTimestamp, true},
    {"to_number", 1, ToNumber, true},
    {"to_number", 2, ToNumber, true},
    {"substr", 2, Substr, true},
    {"substr", 3, Substr, true},
    {"substrb", 2, Substrb, true},
    {"substrb", 3, Substrb, true},
    {"lengthb", 1, Lengthb, true},
    {"instr", 2, Instr, true},
    {"instr", 3, Instr, true},
    {"instr", 4, Instr, true},
    {"lpad", 2, Pad<true>, true},
    {"lpad", 3, Pad<true>, true},
    {"rpad", 2, Pad<false>, true},
    {"rpad", 3, Pad<false>, true},
    {"initcap", 1, Initcap, true},
    {"concat", 2, Concat, true},
    {"oracle_concat", -1, Concat, true},
    {"chr", 1, Chr, true},
    {"bitand", 2, Bitand, true},
    {"oracle_date_add", 2, DateAdd, true},
    {"add_months", 2, AddMonthsFunction, true},
    {"last_day", 1, LastDay, true},
    {"months_between", 2, MonthsBetween, true},
    {"oracle_extract", 2, Extract, true},
    {"numtodsinterval", 2, NumToDsInterval, true},
    {"oracle_sysdate", 0, Sysdate, false},
    {"oracle_systimestamp", 0, Systimestamp, false},
    {"regexp_like", 2, RegexpLike, true},
    {"regexp_like", 3, RegexpLike, true},
    {"regexp_substr", -1, RegexpSubstr, true},
    {"regexp_replace", -1, RegexpReplace, true},
    {"regexp_count", -1, RegexpCount, true},
};

}  // namespace

// Has to run on each connection, since SQLite holds functions and these settings per connection.
// The first failure skips the remaining steps and its SQLite code is returned.
int RegisterOracleFunctions(sqlite3* db) {
  // With double-quoted strings off, a quoted name that matches no column is an error instead of
  // silently becoming a text; this line covers queries and data changes, the next one schema
  // statements.
  int rc = sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  for (const Scalar& scalar : kScalars) {
    if (rc != SQLITE_OK) break;
    // None has an effect beyond its result: views and triggers may call them
    // where SQLite trusts no schema.
    const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | (scalar.deterministic ? SQLITE_DETERMINISTIC : 0);
    rc = sqlite3_create_function_v2(db, scalar.name, scalar.arguments, flags, nullptr, scalar.function,
                                    nullptr, nullptr, nullptr);
  }
  if (rc == SQLITE_OK) rc = internal::RegisterOracleAggregates(db);
  return rc;
}

}  // namespace agenthost
