#include "queries/text_helpers.h"

#include <cstring>

namespace dovin {
namespace {

bool IsGbkLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

}  // namespace

int HasText(const char* text) { return (text != nullptr && text[0] != '\0') ? 1 : 0; }

int AppendText(char* destination, const char* text) {
  if (!HasText(text) || destination == nullptr) return -1;
  std::strcat(destination, text);
  return 0;
}

int CopyBounded(char* destination, const char* text, uint32_t n) {
  if (destination == nullptr) return -1;
  if (!HasText(text) || n == 0) {
    destination[0] = '\0';
    return -1;
  }
  const size_t length = strnlen(text, n);
  std::memcpy(destination, text, length);
  destination[length] = '\0';
  if (length == n && text[n] != '\0') DropSplitCharacter(destination);
  return 0;
}

const char* SafeText(const char* text) {
  static const char kBlank[] = " ";
  return HasText(text) ? text : kBlank;
}

void DropSplitCharacter(char* text) {
  // Trail bytes share their range with single bytes, so only a walk from the
  // start tells a lead byte from a trail byte.
  size_t i = 0;
  while (text[i] != '\0') {
    if (IsGbkLeadByte(static_cast<unsigned char>(text[i]))) {
      if (text[i + 1] == '\0') {
        text[i] = '\0';
        return;
      }
      i += 2;
    } else {
      i += 1;
    }
  }
}

}  // namespace dovin
