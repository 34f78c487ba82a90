#ifndef DOVIN_FORWARD_FORMAT_BOUNDED_H_
#define DOVIN_FORWARD_FORMAT_BOUNDED_H_

#include <cstdint>

namespace dovin {

// The scratch size of FormatBounded, and the largest length it formats with.
inline constexpr uint32_t kFormatScratchSize = 18960;

// Formats like snprintf into destination, which holds length bytes or more
// and may itself be one of the values formatted.
//
// The text is formatted into a zeroed scratch of at most length bytes (a
// larger length is warned about on standard output and taken as
// kFormatScratchSize), then copied as strncpy does with length - 1: a long
// text leaves destination's byte length - 1 as it was, so destination must
// hold a NUL there or after it, as a zero-filled buffer of length + 1 bytes
// does. A GBK character split by the cut is dropped.
// -1 when destination is absent or length is 0 (nothing written); else the
// formatted length when it fits within length, -1 when it was cut.
int32_t FormatBounded(char* destination, uint32_t length, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

}  // namespace dovin

#endif  // DOVIN_FORWARD_FORMAT_BOUNDED_H_
