#ifndef AGENTHOST_ORACLE_SQL_NUMBER_FORMAT_H_
#define AGENTHOST_ORACLE_SQL_NUMBER_FORMAT_H_

#include <string>
#include <string_view>

namespace agenthost {

// A number as TO_CHAR writes it without a format model: no blank, no
// trailing zeros, no zero before the point (.5).
std::string OracleNumberText(double value, bool is_integer, long long integer);

// A number in an Oracle format model (9, 0, the group and decimal marks , .
// G D, $, S, MI, X and FM); false, with *error, for a model the lab does not
// know. A number too wide for the model is all #, as in Oracle.
bool FormatNumber(double value, std::string_view format, std::string* out, std::string* error);

}  // namespace agenthost

#endif  // AGENTHOST_ORACLE_SQL_NUMBER_FORMAT_H_
