/*
 * Turns numbers into text, either in a plain form or by a format model. FormatNumber strips FM, MI
 * and S off the ends of the model, sorts the rest into places before and after the point, and then
 * writes hexadecimal digits or a decimal body. The decimal result is put together as padding,
 * sign, dollar mark and digits, in that order, so that the blanks stand outside the sign. A number
 * that doesn't fit still returns true, with # marks as its text.
 */
#include "agenthost/oracle_sql/number_format.h"

#include <strings.h>

#include <cctype>
#include <cmath>
#include <cstdio>

namespace agenthost {

// An integer goes past the double, which would lose digits beyond 2^53.
std::string OracleNumberText(double value, bool is_integer, long long integer) {
  if (is_integer) return std::to_string(integer);
  if (value == std::floor(value) && std::fabs(value) < 1e15) return std::to_string(static_cast<long long>(value));
  // Fifteen significant digits hide binary noise: 0.1 + 0.2 comes out as .3. Below, -0.5 loses its
  // zero to become -.5.
  char text[40];
  std::snprintf(text, sizeof text, "%.15g", value);
  std::string out = text;
  if (out.compare(0, 2, "0.") == 0) out.erase(0, 1);
  else if (out.compare(0, 3, "-0.") == 0) out.erase(1, 1);
  return out;
}

bool FormatNumber(double value, std::string_view format, std::string* out, std::string* error) {
  bool fill = true;
  if (format.size() >= 2 && strncasecmp(format.data(), "FM", 2) == 0) {
    fill = false;
    format.remove_prefix(2);
  }
  bool trailing_minus = false;
  bool leading_sign = false;
  bool dollar = false;
  if (format.size() >= 2 && strncasecmp(format.data() + format.size() - 2, "MI", 2) == 0) {
    trailing_minus = true;
    format.remove_suffix(2);
  }
  if (!format.empty() && (format[0] == 'S' || format[0] == 's')) {
    leading_sign = true;
    format.remove_prefix(1);
  }
  std::string integer_part;   // the model's 9, 0 and group marks before the point
  int fraction_digits = 0;
  std::string fraction_part;  // 9 and 0 after it
  bool point = false;
  bool hex = false, hex_upper = true;
  for (char c : format) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper == 'X') {
      hex = true;
      hex_upper = c == 'X';
      integer_part += 'X';
    } else if (c == '9' || c == '0') {
      (point ? fraction_part : integer_part) += c;
      if (point) ++fraction_digits;
    } else if ((c == ',' || upper == 'G') && !point) {
      integer_part += ',';
    } else if ((c == '.' || upper == 'D') && !point) {
      point = true;
    } else if (c == '$') {
      dollar = true;
    } else {
      *error = "ORA-01481: invalid number format model";
      return false;
    }
  }
  // Counted after FM, MI and S are gone but with group marks, point and $ still in: 9,999 gives
  // six # marks.
  const size_t width = format.size() + 1;  // the sign's place
  if (hex) {
    if (value < 0 || std::isnan(value)) {
      *out = std::string(width, '#');
      return true;
    }
    char text[40];
    std::snprintf(text, sizeof text, hex_upper ? "%llX" : "%llx", static_cast<unsigned long long>(std::llround(value)));
    std::string digits = text;
    if (digits.size() > integer_part.size()) {
      *out = std::string(width, '#');
      return true;
    }
    // 255 in XXXX has two digits for four places, so 4 + 1 - 2 = 3 blanks go before FF. A 0 in the
    // model pads with zeros instead and leaves out the sign's blank.
    const bool zeros = integer_part.find('0') != std::string::npos;
    *out = fill ? std::string(integer_part.size() + (zeros ? 0 : 1) - digits.size(), zeros ? '0' : ' ') + digits : digits;
    return true;
  }

  const bool negative = value < 0;
  // Oracle rounds halves away from zero.
  const double scale = std::pow(10.0, fraction_digits);
  // Rounding comes before the width test because it can add a digit: 9.5 in the model 9 becomes 10
  // and no longer fits.
  const double magnitude = std::round(std::fabs(value) * scale) / scale;
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", fraction_digits, magnitude);
  std::string number = text;
  const size_t dot = number.find('.');
  std::string whole = number.substr(0, dot);
  std::string fraction = dot == std::string::npos ? std::string() : number.substr(dot + 1);
  // With the lone zero gone, 0.5 shows as .50 in 999.99; in 990.99 the model's own 0 puts it back.
  if (whole == "0") whole.clear();

  // Digits right to left into the model's places; a 0 in the model shows
  // zeros from its place to the point.
  std::string body;
  size_t digit = whole.size();
  size_t zero_from = integer_part.size();
  for (size_t i = 0; i < integer_part.size(); ++i) {
    if (integer_part[i] == '0') {
      zero_from = i;
      break;
    }
  }
  size_t digit_places = 0;
  for (char c : integer_part) digit_places += c != ',';
  if (whole.size() > digit_places) {
    *out = std::string(width, '#');
    return true;
  }
  for (size_t i = integer_part.size(); i-- > 0;) {
    const char place = integer_part[i];
    if (place == ',') {
      // A group mark stays if digits or zero places remain to its left; otherwise a blank keeps
      // the width.
      const bool more = digit > 0 || zero_from < i;
      body.insert(body.begin(), more ? ',' : ' ');
      continue;
    }
    if (digit > 0) {
      body.insert(body.begin(), whole[--digit]);
    } else if (i >= zero_from) {
      body.insert(body.begin(), '0');
    } else {
      body.insert(body.begin(), ' ');
    }
  }
  // Oracle shows a zero for nothing but zero, without places after the point.
  if (body.find_first_not_of(' ') == std::string::npos && !point && !integer_part.empty()) {
    body.back() = '0';
  }
  if (point) {
    std::string shown = fraction;
    if (!fill) {
      // FM drops the trailing zeros that stand in 9s.
      size_t keep = shown.size();
      while (keep > 0 && shown[keep - 1] == '0' && fraction_part[keep - 1] == '9') --keep;
      shown.resize(keep);
    }
    body += "." + shown;
  }
  const size_t first = body.find_first_not_of(' ');
  std::string digits = first == std::string::npos ? std::string() : body.substr(first);
  std::string pad = first == std::string::npos ? body : body.substr(0, first);
  // The sign follows the digits shown, so -0.001 in 9.99 rounds to .00 and gets no minus.
  const bool shows_negative = negative && digits.find_first_of("123456789") != std::string::npos;
  std::string sign;
  if (leading_sign) sign = shows_negative ? "-" : "+";
  else if (!trailing_minus) sign = shows_negative ? "-" : (fill ? " " : "");
  std::string result = pad + sign + (dollar ? "$" : "") + digits + (trailing_minus ? (shows_negative ? "-" : " ") : "");
  if (!fill) {
    // FM takes off the padding and the blank that MI leaves after a number without a minus.
    const size_t start = result.find_first_not_of(' ');
    result = start == std::string::npos ? std::string() : result.substr(start);
    while (!result.empty() && result.back() == ' ') result.pop_back();
  }
  *out = result;
  return true;
}

}  // namespace agenthost
