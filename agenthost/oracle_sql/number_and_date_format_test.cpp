/*
 * Checks number and date models by tables of input, model and expected text, where an expected
 * text may also be an Oracle error. The date tests start from ParseLabDate, so if it refuses their
 * text, ASSERT_TRUE ends the test before its results are compared. The last test covers day-number
 * arithmetic, month addition and strings that ParseLabDate must refuse.
 */
#include <gtest/gtest.h>

#include <string>

#include "agenthost/oracle_sql/number_format.h"
#include "agenthost/oracle_sql/oracle_dates.h"

namespace agenthost {
namespace {

// Puts brackets round a result so that leading blanks, which are part of a model's width, show in
// a failure; an error text comes back without them, so the two can't be confused.
std::string Number(double value, const char* format) {
  std::string out, error;
  return FormatNumber(value, format, &out, &error) ? "[" + out + "]" : error;
}

TEST(NumberFormatTest, WritesOracleModels) {
  struct Case {
    double value;
    const char* format;
    const char* text;
  };
  const Case cases[] = {
      {1234.5, "9,999.99", "[ 1,234.50]"},   {-1234.5, "9,999.99", "[-1,234.50]"},
      {12345, "9,999", "[######]"},          {0.5, "999.99", "[    .50]"},
      {0.5, "990.99", "[   0.50]"},          {0, "999", "[   0]"},
      {1.5, "FM990.99", "[1.5]"},            {1, "FM990.99", "[1.]"},
      {5, "0999", "[ 0005]"},                {-5, "999MI", "[  5-]"},
      {5, "S999", "[  +5]"},                 {255, "XXXX", "[   FF]"},
      {1234567.891, "FM999G999G990D00", "[1,234,567.89]"}, {2.5, "9", "[ 3]"},
      {12, "$99.9", "[ $12.0]"},
  };
  for (const Case& c : cases) EXPECT_EQ(Number(c.value, c.format), c.text) << c.value << " " << c.format;
  EXPECT_EQ(Number(1, "9A9"), "ORA-01481: invalid number format model");
}

TEST(DateFormatTest, WritesAndReadsOracleModels) {
  LabDate date;
  ASSERT_TRUE(ParseLabDate("2026-01-04 15:07:09.250000", &date));
  struct Case {
    const char* format;
    const char* text;
  };
  // The date is a Sunday, the fourth day of its year. SSSSS is 15*3600 + 7*60 + 9 = 54429, and
  // lower-case day keeps three blanks after sunday to reach nine characters.
  const Case cases[] = {
      {"YYYY-MM-DD HH24:MI:SS", "2026-01-04 15:07:09"}, {"DD/MM/YY HH12:MI PM", "04/01/26 03:07 PM"},
      {"FMMonth DD, YYYY", "January 4, 2026"},          {"Mon DY day", "Jan SUN sunday   "},
      {"DDD IW WW Q D J", "004 01 01 1 1 2461045"},     {"HH24:MI:SS.FF3", "15:07:09.250"},
      {"\"week\" IW", "week 01"},                       {"SSSSS", "54429"},
  };
  for (const Case& c : cases) {
    std::string out, error;
    EXPECT_TRUE(FormatDate(date, c.format, &out, &error)) << c.format << " " << error;
    EXPECT_EQ(out, c.text) << c.format;
  }

  struct Read {
    const char* text;
    const char* format;
    const char* date;  // or the error
  };
  const Read reads[] = {
      {"04-JAN-26", "DD-MON-RR", "2026-01-04 00:00:00"},
      {"4 january 1999 3:07 pm", "DD MONTH YYYY HH:MI AM", "1999-01-04 15:07:00"},
      {"2026/02/30", "YYYY/MM/DD", "ORA-01847: day of month must be between 1 and last day of month"},
      {"2026-01-04 extra", "YYYY-MM-DD", "ORA-01830: date format picture ends before converting entire input string"},
      {"20260104", "YYYYMMDD", "2026-01-04 00:00:00"},
      {"xx", "YYYY", "ORA-01861: literal does not match format string"},
  };
  for (const Read& r : reads) {
    LabDate parsed;
    std::string error;
    const bool ok = ParseDate(r.text, r.format, &parsed, &error);
    EXPECT_EQ(ok ? parsed.Text() : error, r.date) << r.text;
  }
}

TEST(DateFormatTest, DayNumbersRoundTripAndMonthsKeepTheirLastDay) {
  LabDate date;
  ASSERT_TRUE(ParseLabDate("2024-02-29 23:59:59", &date));
  // One second is added as a fraction of a day, which a double can't hold exactly; FromDayNumber's
  // rounding to whole seconds still lands on midnight, across the leap day.
  EXPECT_EQ(LabDate::FromDayNumber(date.DayNumber() + 1 / 86400.0).Text(), "2024-03-01 00:00:00");
  EXPECT_EQ(AddMonths(date, 12).Text(), "2025-02-28 23:59:59");
  ASSERT_TRUE(ParseLabDate("2025-04-30 00:00:00", &date));
  EXPECT_EQ(AddMonths(date, 1).Text(), "2025-05-31 00:00:00");
  // In turn: month 13, 29 February in a common year, hour 24, a one-digit month, and text too
  // short for a date.
  for (const char* bad : {"2025-13-01", "2025-02-29", "2025-01-01 24:00:00", "2025-1-01", "x"}) {
    EXPECT_FALSE(ParseLabDate(bad, &date)) << bad;
  }
}

}  // namespace
}  // namespace agenthost
