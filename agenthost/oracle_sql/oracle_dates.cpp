/*
 * Converts dates between calendar fields, day counts, lab text and Oracle format models. Much of
 * the arithmetic goes through one number, the days since 1970-01-01, from DaysFromCivil and back
 * through CivilFromDays; weekdays, week numbers, day numbers and truncation to a week rest on it.
 * FormatDate and ParseDate walk the model from the front with the same element table but carry out
 * the elements separately, so a new element needs a branch in each direction that is to support
 * it. The parsers fill a local date and copy it out once it has passed the range checks.
 */
#include "agenthost/oracle_sql/oracle_dates.h"

#include <strings.h>
#include <sys/time.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace agenthost {

namespace {

const char* const kMonths[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                               "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
const char* const kDays[] = {"SUNDAY",   "MONDAY", "TUESDAY", "WEDNESDAY",
                             "THURSDAY", "FRIDAY", "SATURDAY"};

// Days from 1970-01-01 to the given date. Years are counted from March, so the leap day falls at
// the end and month lengths follow one formula. Whole 400-year eras have 146097 days. For
// 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe 135080, so 4 * 146097 + 135080 - 719468 =
// 0.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  // C++ division truncates towards zero; the -399 makes it round down, so yoe stays from 0 to 399
  // for negative years too.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, with the same March-based years. January and February come out as
// mp 10 and 11, and so belong to the next calendar year.
void CivilFromDays(int64_t z, int* year, int* month, int* day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  *day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *year = static_cast<int>(yoe + era * 400 + (*month <= 2));
}

int64_t DaysOf(const LabDate& date) { return DaysFromCivil(date.year, date.month, date.day); }
// Day 0 was a Thursday: (0 + 11) % 7 = 4. The remainder can be as low as -6 for days before 1970,
// and adding 11 keeps the sum positive.
int WeekDay(const LabDate& date) { return static_cast<int>(((DaysOf(date) % 7) + 11) % 7); }  // 0 Sunday

// A name written in the case of the element that asks for it: MON, Mon, mon.
std::string InCaseOf(std::string_view element, std::string name) {
  // The first letter of the element sets the case of the name's first letter, the second sets the
  // rest: Mon gives Jan, DY gives SUN.
  const bool upper = std::isupper(static_cast<unsigned char>(element[0]));
  const bool all_upper = element.size() > 1 && std::isupper(static_cast<unsigned char>(element[1]));
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    name[i] = static_cast<char>((i == 0 ? upper : all_upper) ? std::toupper(c) : std::tolower(c));
  }
  return name;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

// The format elements, longest first so that HH24 is not read as HH.
const char* const kElements[] = {"SSSSS", "MONTH", "YYYY", "RRRR", "HH24", "HH12", "A.M.", "P.M.",
                                 "YYY",   "MON",   "DAY",  "DDD",  "FF1",  "FF2",  "FF3",  "FF4",
                                 "FF5",   "FF6",   "FF7",  "FF8",  "FF9",  "YY",   "RR",   "MM",
                                 "DD",    "DY",    "HH",   "MI",   "SS",   "AM",   "PM",   "FF",
                                 "IW",    "WW",    "TH",   "SP",   "Q",    "D",    "J",    "Y"};

// The element at the front of format, or empty.
std::string_view ElementAt(std::string_view format) {
  for (const char* element : kElements) {
    // The piece is cut from format, not from the table, so it keeps the caller's letter case,
    // which InCaseOf needs.
    if (StartsWith(format, element)) return format.substr(0, std::string_view(element).size());
  }
  return {};
}

bool IsPunctuation(char c) {
  return c == '-' || c == '/' || c == ',' || c == '.' || c == ';' || c == ':' || c == ' ' || c == 'T' ||
         c == 't';
}

std::string Number(int64_t value, int width, bool fill) {
  char text[32];
  if (fill) {
    std::snprintf(text, sizeof text, "%0*lld", width, static_cast<long long>(value));
  } else {
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
  }
  return text;
}

std::string Padded(std::string name, bool fill, size_t width) {
  if (fill && name.size() < width) name.append(width - name.size(), ' ');
  return name;
}

// An ISO week belongs to the year that holds its Thursday, so that day is found first and the
// weeks are counted in its year. 2027-01-01 is a Friday whose Thursday is 2026-12-31, 364 days
// after 1 January: 364 / 7 + 1 = week 53.
int IsoWeek(const LabDate& date) {
  const int64_t days = DaysOf(date);
  const int weekday = (WeekDay(date) + 6) % 7;  // 0 Monday
  const int64_t thursday = days - weekday + 3;
  int y, m, d;
  CivilFromDays(thursday, &y, &m, &d);
  return static_cast<int>((thursday - DaysFromCivil(y, 1, 1)) / 7 + 1);
}

}  // namespace

// month must be from 1 to 12, as it indexes the table; the parsers test it first. 1900 has no leap
// day, 2000 has one.
int DaysInMonth(int year, int month) {
  static const int kDaysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDaysIn[month - 1];
}

double LabDate::DayNumber() const {
  return static_cast<double>(DaysOf(*this)) +
         (hour * 3600.0 + minute * 60.0 + second + microsecond / 1e6) / 86400.0;
}

LabDate LabDate::FromDayNumber(double days) {
  // DATE arithmetic keeps whole seconds.
  const int64_t seconds = static_cast<int64_t>(std::llround(days * 86400.0));
  // Rounding to seconds before the split lets 23:59:59.9 carry into the next day.
  int64_t whole_days = seconds / 86400;
  int64_t rest = seconds % 86400;
  // Before 1970 the remainder can be negative: -0.25 days is -21600 seconds, which becomes day -1
  // and 64800, or 18:00 on 1969-12-31.
  if (rest < 0) {
    rest += 86400;
    --whole_days;
  }
  LabDate date;
  CivilFromDays(whole_days, &date.year, &date.month, &date.day);
  date.hour = static_cast<int>(rest / 3600);
  date.minute = static_cast<int>(rest / 60 % 60);
  date.second = static_cast<int>(rest % 60);
  return date;
}

std::string LabDate::Text() const {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
  return text;
}

std::string LabDate::TimestampText() const {
  char text[16];
  std::snprintf(text, sizeof text, ".%06d", microsecond);
  return Text() + text;
}

bool ParseLabDate(std::string_view text, LabDate* date) {
  auto digits = [&](size_t at, size_t count, int* value) {
    if (at + count > text.size()) return false;
    *value = 0;
    for (size_t i = at; i < at + count; ++i) {
      if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
      *value = *value * 10 + (text[i] - '0');
    }
    return true;
  };
  LabDate parsed;
  if (!digits(0, 4, &parsed.year) || text.size() < 10 || text[4] != '-' || text[7] != '-' ||
      !digits(5, 2, &parsed.month) || !digits(8, 2, &parsed.day)) {
    return false;
  }
  if (text.size() > 10) {
    if ((text[10] != ' ' && text[10] != 'T') || text.size() < 19 || text[13] != ':' || text[16] != ':' ||
        !digits(11, 2, &parsed.hour) || !digits(14, 2, &parsed.minute) || !digits(17, 2, &parsed.second)) {
      return false;
    }
    if (text.size() > 19) {
      if (text[19] != '.' || text.size() == 20) return false;
      // The first digit after the point is worth 100000 microseconds, so .25 gives 200000 + 50000.
      // After six digits scale is 0, and further digits are checked but add nothing.
      int scale = 100000;
      for (size_t i = 20; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        parsed.microsecond += (text[i] - '0') * scale;
        scale /= 10;
      }
    }
  }
  if (parsed.month < 1 || parsed.month > 12 || parsed.day < 1 ||
      parsed.day > DaysInMonth(parsed.year, parsed.month) || parsed.hour > 23 || parsed.minute > 59 ||
      parsed.second > 59) {
    return false;
  }
  *date = parsed;
  return true;
}

LabDate Now() {
  struct timeval now;
  gettimeofday(&now, nullptr);
  struct tm local;
  localtime_r(&now.tv_sec, &local);
  LabDate date;
  date.year = local.tm_year + 1900;
  date.month = local.tm_mon + 1;
  date.day = local.tm_mday;
  date.hour = local.tm_hour;
  date.minute = local.tm_min;
  date.second = local.tm_sec;
  date.microsecond = static_cast<int>(now.tv_usec);
  return date;
}

bool FormatDate(const LabDate& date, std::string_view format, std::string* out, std::string* error) {
  out->clear();
  bool fill = true;  // FM turns the padding off, and a second FM on again
  while (!format.empty()) {
    if (StartsWith(format, "FM")) {
      fill = !fill;
      format.remove_prefix(2);
      continue;
    }
    if (format[0] == '"') {
      const size_t close = format.find('"', 1);
      if (close == std::string_view::npos) {
        *error = "ORA-01821: date format not recognized";
        return false;
      }
      out->append(format.substr(1, close - 1));
      format.remove_prefix(close + 1);
      continue;
    }
    const std::string_view element = ElementAt(format);
    if (element.empty()) {
      if (!IsPunctuation(format[0])) {
        *error = "ORA-01821: date format not recognized";
        return false;
      }
      out->push_back(format[0]);
      format.remove_prefix(1);
      continue;
    }
    format.remove_prefix(element.size());
    const std::string e(element);
    // Hours 0 and 12 both show as 12; 15 shows as 3.
    const int hour12 = date.hour % 12 == 0 ? 12 : date.hour % 12;
    // The order of the tests matters because they compare prefixes: YYYY must come before YY, DDD
    // before DD, D after DAY, and HH24 before HH, which also takes HH12. WW counts blocks of seven
    // days from 1 January, unlike IW. J adds 2440588 to the day count, so 1970-01-01 prints as
    // 2440588.
    if (StartsWith(e, "YYYY") || StartsWith(e, "RRRR")) *out += Number(date.year, 4, fill);
    else if (StartsWith(e, "YYY")) *out += Number(date.year % 1000, 3, fill);
    else if (StartsWith(e, "YY") || StartsWith(e, "RR")) *out += Number(date.year % 100, 2, fill);
    else if (StartsWith(e, "Y")) *out += Number(date.year % 10, 1, fill);
    else if (StartsWith(e, "MONTH")) *out += Padded(InCaseOf(e, kMonths[date.month - 1]), fill, 9);
    else if (StartsWith(e, "MON")) *out += InCaseOf(e, std::string(kMonths[date.month - 1], 3));
    else if (StartsWith(e, "MM")) *out += Number(date.month, 2, fill);
    else if (StartsWith(e, "DDD")) *out += Number(DaysOf(date) - DaysFromCivil(date.year, 1, 1) + 1, 3, fill);
    else if (StartsWith(e, "DD")) *out += Number(date.day, 2, fill);
    else if (StartsWith(e, "DAY")) *out += Padded(InCaseOf(e, kDays[WeekDay(date)]), fill, 9);
    else if (StartsWith(e, "DY")) *out += InCaseOf(e, std::string(kDays[WeekDay(date)], 3));
    else if (StartsWith(e, "D")) *out += Number(WeekDay(date) + 1, 1, fill);
    else if (StartsWith(e, "HH24")) *out += Number(date.hour, 2, fill);
    else if (StartsWith(e, "HH")) *out += Number(hour12, 2, fill);
    else if (StartsWith(e, "MI")) *out += Number(date.minute, 2, fill);
    else if (StartsWith(e, "SSSSS")) *out += Number(date.hour * 3600 + date.minute * 60 + date.second, 5, fill);
    else if (StartsWith(e, "SS")) *out += Number(date.second, 2, fill);
    else if (StartsWith(e, "FF")) {
      // The six digits are cut or extended, not rounded: 250000 microseconds is 250 for FF3 and
      // 250000000 for FF9. FM doesn't reach the padding here, since dropping leading zeros would
      // change the value.
      const int digits = e.size() == 3 ? e[2] - '0' : 6;
      std::string fraction = Number(date.microsecond, 6, true);
      fraction.resize(static_cast<size_t>(digits), '0');
      *out += fraction;
    } else if (StartsWith(e, "AM") || StartsWith(e, "PM")) *out += InCaseOf(e, date.hour < 12 ? "AM" : "PM");
    else if (StartsWith(e, "A.M.") || StartsWith(e, "P.M.")) *out += InCaseOf(e, date.hour < 12 ? "A.M." : "P.M.");
    else if (StartsWith(e, "Q")) *out += Number((date.month + 2) / 3, 1, fill);
    else if (StartsWith(e, "IW")) *out += Number(IsoWeek(date), 2, fill);
    else if (StartsWith(e, "WW")) *out += Number((DaysOf(date) - DaysFromCivil(date.year, 1, 1)) / 7 + 1, 2, fill);
    else if (StartsWith(e, "J")) *out += Number(DaysOf(date) + 2440588, 7, fill);
    else {
      *error = "ORA-01821: date format not recognized: the lab does not know " + e;
      return false;
    }
  }
  return true;
}

// Consumes text and format from the front together. Year and month start from the current date, so
// a model without them uses today's. Ranges are tested after the walk, since the day's limit
// depends on a year and month that may come later.
bool ParseDate(std::string_view text, std::string_view format, LabDate* date, std::string* error) {
  const LabDate now = Now();
  LabDate parsed;
  parsed.year = now.year;
  parsed.month = now.month;
  bool pm = false;
  bool twelve_hour = false;
  auto fail = [&](const char* text_of_error) {
    *error = text_of_error;
    return false;
  };
  // Takes up to most digits, so YYYYMMDD splits 20260104 without marks and DD accepts 4. No digit
  // at all is a failure.
  auto read_number = [&](size_t most, int* value) {
    size_t count = 0;
    *value = 0;
    while (count < most && count < text.size() && std::isdigit(static_cast<unsigned char>(text[count]))) {
      *value = *value * 10 + (text[count] - '0');
      ++count;
    }
    text.remove_prefix(count);
    return count > 0;
  };
  while (!format.empty()) {
    if (StartsWith(format, "FM") || StartsWith(format, "FX")) {
      format.remove_prefix(2);
      continue;
    }
    if (format[0] == '"') {
      const size_t close = format.find('"', 1);
      if (close == std::string_view::npos) return fail("ORA-01821: date format not recognized");
      const std::string_view literal = format.substr(1, close - 1);
      if (!StartsWith(text, literal)) return fail("ORA-01861: literal does not match format string");
      text.remove_prefix(literal.size());
      format.remove_prefix(close + 1);
      continue;
    }
    const std::string_view element = ElementAt(format);
    if (element.empty()) {
      if (!IsPunctuation(format[0])) return fail("ORA-01821: date format not recognized");
      // Oracle lets any mark stand for a mark.
      if (!text.empty() && !std::isalnum(static_cast<unsigned char>(text[0]))) text.remove_prefix(1);
      // The model's mark is used up even if the text has none there, so YYYY-MM-DD also reads
      // 20260104.
      format.remove_prefix(1);
      continue;
    }
    format.remove_prefix(element.size());
    while (!text.empty() && text[0] == ' ') text.remove_prefix(1);
    const std::string e(element);
    int value = 0;
    bool ok = true;
    if (StartsWith(e, "YYYY") || StartsWith(e, "RRRR")) ok = read_number(4, &parsed.year);
    else if (StartsWith(e, "YY") || StartsWith(e, "RR")) {
      ok = read_number(2, &value);
      // RR puts 00 to 49 in the 2000s and 50 to 99 in the 1900s; YY takes the current century.
      parsed.year = StartsWith(e, "RR") ? (value < 50 ? 2000 + value : 1900 + value) : now.year / 100 * 100 + value;
    } else if (StartsWith(e, "MONTH") || StartsWith(e, "MON")) {
      ok = false;
      for (int m = 0; m < 12 && !ok; ++m) {
        const std::string_view name = kMonths[m];
        // The full name is tried first; a three-letter match on january would leave uary for the
        // next element.
        const size_t length = StartsWith(text, name) ? name.size() : StartsWith(text, name.substr(0, 3)) ? 3 : 0;
        if (length > 0) {
          parsed.month = m + 1;
          text.remove_prefix(length);
          ok = true;
        }
      }
      if (!ok) return fail("ORA-01843: not a valid month");
    } else if (StartsWith(e, "MM")) ok = read_number(2, &parsed.month);
    else if (StartsWith(e, "DD")) ok = read_number(2, &parsed.day);
    else if (StartsWith(e, "HH24")) ok = read_number(2, &parsed.hour);
    else if (StartsWith(e, "HH")) {
      ok = read_number(2, &parsed.hour);
      // The range test and the shift wait until the end, because AM or PM can stand before or
      // after the hour.
      twelve_hour = true;
    }
    else if (StartsWith(e, "MI")) ok = read_number(2, &parsed.minute);
    else if (StartsWith(e, "SS")) ok = read_number(2, &parsed.second);
    else if (StartsWith(e, "FF")) {
      const size_t before = text.size();
      ok = read_number(9, &value);
      // The count of digits read gives the scale: 25 is padded to 250000, 123456789 is cut to
      // 123456.
      int digits = static_cast<int>(before - text.size());
      for (; digits < 6; ++digits) value *= 10;
      for (; digits > 6; --digits) value /= 10;
      parsed.microsecond = value;
    } else if (StartsWith(e, "AM") || StartsWith(e, "PM")) {
      ok = StartsWith(text, "AM") || StartsWith(text, "PM");
      if (ok) {
        pm = StartsWith(text, "PM");
        text.remove_prefix(2);
      }
    } else {
      *error = "ORA-01821: date format not recognized: the lab does not read " + e;
      return false;
    }
    if (!ok) return fail("ORA-01861: literal does not match format string");
  }
  while (!text.empty() && text[0] == ' ') text.remove_prefix(1);
  if (!text.empty()) return fail("ORA-01830: date format picture ends before converting entire input string");
  if (twelve_hour) {
    if (parsed.hour < 1 || parsed.hour > 12) return fail("ORA-01849: hour must be between 1 and 12");
    // 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 15. Without a marker, the hour counts as
    // AM.
    parsed.hour = parsed.hour % 12 + (pm ? 12 : 0);
  }
  if (parsed.month < 1 || parsed.month > 12) return fail("ORA-01843: not a valid month");
  if (parsed.day < 1 || parsed.day > DaysInMonth(parsed.year, parsed.month)) {
    return fail("ORA-01847: day of month must be between 1 and last day of month");
  }
  if (parsed.hour > 23) return fail("ORA-01850: hour must be between 0 and 23");
  if (parsed.minute > 59) return fail("ORA-01851: minutes must be between 0 and 59");
  if (parsed.second > 59) return fail("ORA-01852: seconds must be between 0 and 59");
  *date = parsed;
  return true;
}

// Moves date back to the start of its unit; with round, goes on to the next start if at least half
// the unit has passed. *out is untouched on an unknown unit.
bool TruncateDate(const LabDate& date, std::string_view unit, bool round, LabDate* out,
                  std::string* error) {
  const std::string u = [&] {
    std::string upper(unit);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper.empty() ? std::string("DD") : upper;
  }();
  LabDate start = date;
  start.microsecond = 0;
  double length_days = 0;  // of the unit, to round halfway up
  if (u == "DD" || u == "DDD" || u == "J") {
    start.hour = start.minute = start.second = 0;
    length_days = 1;
  } else if (u == "HH" || u == "HH24" || u == "HH12") {
    start.minute = start.second = 0;
    length_days = 1 / 24.0;
  } else if (u == "MI") {
    start.second = 0;
    length_days = 1 / 1440.0;
  } else if (u == "MM" || u == "MON" || u == "MONTH") {
    start.day = 1;
    start.hour = start.minute = start.second = 0;
    length_days = DaysInMonth(date.year, date.month);
  } else if (u == "Q") {
    start.month = (date.month - 1) / 3 * 3 + 1;
    start.day = 1;
    start.hour = start.minute = start.second = 0;
    length_days = AddMonths(start, 3).DayNumber() - start.DayNumber();
  } else if (u == "YYYY" || u == "YEAR" || u == "YY" || u == "Y" || u == "RRRR") {
    start.month = start.day = 1;
    start.hour = start.minute = start.second = 0;
    length_days = DaysFromCivil(date.year + 1, 1, 1) - DaysFromCivil(date.year, 1, 1);
  } else if (u == "IW" || u == "D" || u == "DY" || u == "DAY") {
    start.hour = start.minute = start.second = 0;
    // IW goes back to Monday, the others to Sunday. For Sunday 2026-01-04 that is six days for IW,
    // to 2025-12-29, and none for D.
    const int back = u == "IW" ? (WeekDay(date) + 6) % 7 : WeekDay(date);
    start = LabDate::FromDayNumber(start.DayNumber() - back);
    length_days = 7;
  } else {
    *error = "ORA-01899: bad precision specifier: the lab does not know " + u;
    return false;
  }
  *out = start;
  // With DD, noon is exactly half the unit, so it rounds up. Months and quarters move by
  // AddMonths, other units by adding their length in days.
  if (round && date.DayNumber() - start.DayNumber() >= length_days / 2) {
    *out = u == "MM" || u == "MON" || u == "MONTH" || u == "Q"
               ? AddMonths(start, u == "Q" ? 3 : 1)
               : LabDate::FromDayNumber(start.DayNumber() + length_days);
  }
  return true;
}

LabDate AddMonths(const LabDate& date, int months) {
  LabDate out = date;
  // Months counted from year 0, so a step can cross years: January 2026 less one is 24311, which
  // gives 2025 and month 12.
  const int total = date.year * 12 + (date.month - 1) + months;
  out.year = total / 12;
  out.month = total % 12 + 1;
  // The last day of a month stays the last day, as Oracle has it.
  const bool last = date.day == DaysInMonth(date.year, date.month);
  // 31 January plus one month is 28 February in 2025, and 28 February 2025 plus one is 31 March. A
  // day that isn't the last is held to the new month's length: 30 January also gives 28 February.
  out.day = last ? DaysInMonth(out.year, out.month) : std::min(date.day, DaysInMonth(out.year, out.month));
  return out;
}

}  // namespace agenthost
