#ifndef AGENTHOST_PRINTERS_CALL_REPORT_H_
#define AGENTHOST_PRINTERS_CALL_REPORT_H_

#include <cstdint>
#include <string>

#include "agenthost/printers/table_printer.h"
#include "agenthost/records/record_set.h"

namespace agenthost {

// The reply of one call as a person reads it: each data set under its
// heading, an error reply headed as the failure it is with the function's
// result, the plug-in's fixed Chinese texts of "error_info" put into English
// below their table, and an empty deadlock report (1016) said in words.
std::string FormatCallReply(int32_t function_id, int32_t result, const RecordSet& reply,
                            const TableStyle& style);

// For a result other than 0: one line without its newline naming function
// and the result, and, when the reply is an error reply, its "error_info".
std::string FailureSummary(const std::string& function, int32_t result, const RecordSet& reply);

}  // namespace agenthost

#endif  // AGENTHOST_PRINTERS_CALL_REPORT_H_
