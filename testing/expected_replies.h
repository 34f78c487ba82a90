#ifndef DOVIN_TESTING_EXPECTED_REPLIES_H_
#define DOVIN_TESTING_EXPECTED_REPLIES_H_

#include <string>
#include <vector>

namespace dovin::testing {

// The writer calls of the general error reply with no pending system error.
std::vector<std::string> GeneralErrorReply(const std::string& gbk_text, int code = -1);

// The texts of the two composed replies, before any cut.
std::string ConnectionUnavailableText(const std::string& data_source);
std::string StatementFailedText(const std::string& gbk_error_text);

// The connection-unavailable reply naming data_source.
std::vector<std::string> ConnectionUnavailableReply(const std::string& data_source);

// The statement-failed reply carrying a database's error text.
std::vector<std::string> StatementFailedReply(const std::string& gbk_error_text);

// The general error reply as PackResultSet copies it from another writer:
// no Reset, and every value read back as text.
std::vector<std::string> CopiedGeneralErrorReply(const std::string& gbk_text, int code = -1);

// The empty-reader reply of PackResultSet.
std::vector<std::string> EmptyReaderReply();

// The sub-service error reply of a forwarded call.
std::vector<std::string> SubServiceErrorReply(const std::string& path, int code,
                                              const std::string& gbk_info);

// The eleven field declarations of the deadlock report.
std::vector<std::string> DeadlockReportFields();

// The session detail query of the deadlock report for session sid.
std::string SessionDetailQuery(int sid);

}  // namespace dovin::testing

#endif  // DOVIN_TESTING_EXPECTED_REPLIES_H_
