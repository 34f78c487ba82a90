/*
 * Turns SQLite error messages into Oracle's wording. OracleErrorText tries its patterns from top
 * to bottom and returns at the first that fits, so the order of the branches matters and no state
 * is kept between calls. Names that the Oracle text repeats are cut out of the message at a fixed
 * offset and quoted by OracleName.
 */
#include "agenthost/oracle_sql/oracle_errors.h"

#include <cctype>

namespace agenthost {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// a.b as Oracle names it: "A"."B".
std::string OracleName(std::string_view name) {
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '.') {
      // A dot closes one quoted part and opens the next, so t.id becomes "T"."ID".
      quoted += "\".\"";
    } else {
      quoted += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  return quoted + "\"";
}

}  // namespace

std::string OracleErrorText(std::string_view message) {
  // A message that is in Oracle's form already, such as one raised by a registered function,
  // passes untouched.
  if (StartsWith(message, "ORA-")) return std::string(message);
  if (StartsWith(message, "no such table: ") || StartsWith(message, "unknown database ")) {
    return "ORA-00942: table or view does not exist";
  }
  if (StartsWith(message, "no such column: ")) {
    // 16 is the length of the prefix "no such column: ", so the two must change together; the same
    // holds for 18 and 28 below.
    return "ORA-00904: " + OracleName(message.substr(16)) + ": invalid identifier";
  }
  if (StartsWith(message, "no such function: ")) {
    return "ORA-00904: " + OracleName(message.substr(18)) + ": invalid identifier";
  }
  if (StartsWith(message, "wrong number of arguments to function ")) {
    return "ORA-00909: invalid number of arguments";
  }
  if (StartsWith(message, "ambiguous column name: ")) return "ORA-00918: column ambiguously defined";
  if (StartsWith(message, "misuse of aggregate")) return "ORA-00934: group function is not allowed here";
  if (StartsWith(message, "misuse of window function")) {
    return "ORA-30483: window  functions are not allowed here";
  }
  if (message.find("do not have the same number of result columns") != std::string_view::npos) {
    return "ORA-01789: query block has incorrect number of result columns";
  }
  if (StartsWith(message, "UNIQUE constraint failed") || StartsWith(message, "PRIMARY KEY constraint failed")) {
    return "ORA-00001: unique constraint violated";
  }
  if (StartsWith(message, "NOT NULL constraint failed: ")) {
    return "ORA-01400: cannot insert NULL into (" + OracleName(message.substr(28)) + ")";
  }
  if (StartsWith(message, "table ") && message.find(" already exists") != std::string_view::npos) {
    return "ORA-00955: name is already used by an existing object";
  }
  if (StartsWith(message, "incomplete input")) return "ORA-00921: unexpected end of SQL command";
  if (StartsWith(message, "near \"") && message.find("\": syntax error") != std::string_view::npos) {
    const size_t close = message.find("\": syntax error");
    // Keeps the token with both its quotes: in near "FROM": syntax error the opening quote is at 5
    // and close is 10, so 6 characters are taken.
    return "ORA-00933: SQL command not properly ended, near " + std::string(message.substr(5, close - 4));
  }
  return std::string(message);
}

}  // namespace agenthost
