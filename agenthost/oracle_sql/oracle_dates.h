#ifndef AGENTHOST_ORACLE_SQL_ORACLE_DATES_H_
#define AGENTHOST_ORACLE_SQL_ORACLE_DATES_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace agenthost {

// A date as the lab keeps it: the text 'YYYY-MM-DD HH:MM:SS', with
// fractional seconds for a timestamp.
struct LabDate {
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  int microsecond = 0;

  // Days since 1970-01-01 and the fraction of the day.
  double DayNumber() const;
  static LabDate FromDayNumber(double days);
  std::string Text() const;           // 'YYYY-MM-DD HH:MM:SS'
  std::string TimestampText() const;  // with '.FFFFFF'
};

// Reads 'YYYY-MM-DD', 'YYYY-MM-DD HH:MM:SS' and its fractions (or a T for
// the blank); false for any other text or a day that does not exist.
bool ParseLabDate(std::string_view text, LabDate* date);

// The local time now.
LabDate Now();

// Writes date in an Oracle format model (YYYY, MM, MON, DD, HH24, MI, SS, FM,
// "text", ...); false, with *error an Oracle error text, for an element the
// lab does not know.
bool FormatDate(const LabDate& date, std::string_view format, std::string* out, std::string* error);

// Reads text in an Oracle format model; false with *error as Oracle says it.
bool ParseDate(std::string_view text, std::string_view format, LabDate* date, std::string* error);

// TRUNC and ROUND of a date to the unit of an Oracle format model (DD when
// empty): false with *error for a unit the lab does not know.
bool TruncateDate(const LabDate& date, std::string_view unit, bool round, LabDate* out,
                  std::string* error);

LabDate AddMonths(const LabDate& date, int months);
int DaysInMonth(int year, int month);

}  // namespace agenthost

#endif  // AGENTHOST_ORACLE_SQL_ORACLE_DATES_H_
