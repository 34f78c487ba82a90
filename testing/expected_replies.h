#ifndef DOVIN_TESTING_EXPECTED_REPLIES_H_
#define DOVIN_TESTING_EXPECTED_REPLIES_H_

#include <string>
#include <vector>

namespace dovin::testing {

// The writer calls of the general error reply with no pending system error.
std::vector<std::string> GeneralErrorReply(const std::string& gbk_text, int code = -1);

// The connection-unavailable reply naming data_source.
std::vector<std::string> ConnectionUnavailableReply(const std::string& data_source);

// The statement-failed reply carrying a database's error text.
std::vector<std::string> StatementFailedReply(const std::string& gbk_error_text);

}  // namespace dovin::testing

#endif  // DOVIN_TESTING_EXPECTED_REPLIES_H_
