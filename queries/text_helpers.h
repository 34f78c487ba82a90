#ifndef DOVIN_QUERIES_TEXT_HELPERS_H_
#define DOVIN_QUERIES_TEXT_HELPERS_H_

#include <cstdint>

namespace dovin {

// 1 when text exists and is not empty, else 0.
int HasText(const char* text);

// Appends text behind destination's text, unbounded: the caller guarantees
// the room. -1, writing nothing, when text is absent or empty or destination
// is absent; else 0.
int AppendText(char* destination, const char* text);

// Copies at most n bytes of text into destination (n + 1 bytes) and ends it
// with a NUL, never splitting a GBK character. -1 when destination is absent
// (nothing written), or when text is absent or empty or n is 0 (destination
// made empty); else 0, whether cut or not.
int CopyBounded(char* destination, const char* text, uint32_t n);

// text when it exists and is not empty, else the shared text " ".
const char* SafeText(const char* text);

// After a cut: when text ends in the lead byte of a GBK double-byte
// character whose trail byte was cut away, that lead byte becomes NUL.
void DropSplitCharacter(char* text);

}  // namespace dovin

#endif  // DOVIN_QUERIES_TEXT_HELPERS_H_
