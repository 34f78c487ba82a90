#ifndef AGENTHOST_RECORDS_RECORD_CODEC_H_
#define AGENTHOST_RECORDS_RECORD_CODEC_H_

#include <cstddef>
#include <string>

#include "agenthost/records/record_set.h"

namespace agenthost {

// The host's packed form of a record set: the magic "AHRS", a 16-bit
// version, 16 reserved zero bits and the 32-bit length of the body that
// follows; all numbers little-endian, every text and byte run prefixed with
// its 32-bit length.
std::string PackRecordSet(const RecordSet& records);

// Unpacks what PackRecordSet packed. False, with *records untouched, for
// bytes of any other form; never reads outside [data, data + length).
bool UnpackRecordSet(const void* data, size_t length, RecordSet* records);

inline constexpr char kRecordMagic[4] = {'A', 'H', 'R', 'S'};
inline constexpr uint16_t kRecordVersion = 1;
inline constexpr size_t kRecordHeaderLength = 12;

}  // namespace agenthost

#endif  // AGENTHOST_RECORDS_RECORD_CODEC_H_
