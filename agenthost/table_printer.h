#ifndef AGENTHOST_TABLE_PRINTER_H_
#define AGENTHOST_TABLE_PRINTER_H_

#include <string>

#include "agenthost/record_set.h"

namespace agenthost {

// Each data set as a heading line and an aligned table in UTF-8: integers
// right-aligned, texts converted from GBK, a value added as no text shown
// as (null), raw bytes as x'hex'.
std::string FormatRecordSet(const RecordSet& records);

}  // namespace agenthost

#endif  // AGENTHOST_TABLE_PRINTER_H_
