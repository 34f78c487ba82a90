/*
 * Turns statement patterns into entries and finds the entry that a text fits. Load passes each row
 * of lab_dialect to Add, which cuts the pattern at its captures. Match tries the entries in the
 * order they were added, and the first that fits wins.
 */
#include "agenthost/lab/dialect_map.h"

#include <cctype>
#include <charconv>

#include "agenthost/lab/sqlite_failure.h"

namespace agenthost {

namespace {

const std::string_view kCapture = "%d";

// The cast is needed because isdigit is undefined for negative values, which bytes from 0x80 up
// are where char is signed.
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Reads an optional minus and at least one digit at the front of *text.
bool TakeInteger(std::string_view* text, int64_t* value) {
  size_t length = !text->empty() && (*text)[0] == '-' ? 1 : 0;
  // A lone "-" leaves length equal to digits_start and is refused.
  const size_t digits_start = length;
  while (length < text->size() && IsDigit((*text)[length])) ++length;
  if (length == digits_start) return false;
  // from_chars reports a number too large for int64_t as a failure; *text is then still uncut.
  const auto [end, failure] = std::from_chars(text->data(), text->data() + length, *value);
  if (failure != std::errc() || end != text->data() + length) return false;
  text->remove_prefix(length);
  return true;
}

}  // namespace

bool DialectMap::Load(sqlite3* db, std::string* error) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT oracle_text, sqlite_text FROM lab_dialect", -1, &stmt,
                              nullptr);
  bool added = true;
  if (rc == SQLITE_OK) {
    while (added && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      const char* oracle_text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      const char* sqlite_text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
      if (oracle_text == nullptr || sqlite_text == nullptr) {
        *error = "the dialect map holds a statement without text";
        added = false;
      } else {
        added = Add(oracle_text, sqlite_text, error);
      }
    }
  }
  // When Add refuses a row, rc is still SQLITE_ROW, so added is tested first to keep Add's error
  // text.
  if (added && rc != SQLITE_DONE) {
    *error = "cannot read the dialect map: " + DescribeFailure(db, rc);
    added = false;
  }
  sqlite3_finalize(stmt);
  return added;
}

bool DialectMap::Add(std::string_view oracle_text, std::string sqlite_text, std::string* error) {
  Entry entry;
  // "kill '%d,%d'" becomes the pieces "kill '", "," and "'": always one piece more than there are
  // captures.
  for (size_t at; (at = oracle_text.find(kCapture)) != std::string_view::npos;) {
    entry.pieces.emplace_back(oracle_text.substr(0, at));
    oracle_text.remove_prefix(at + kCapture.size());
    if (!oracle_text.empty() && IsDigit(oracle_text[0])) {
      *error = "the dialect map has a %d followed by a digit: " + std::string(oracle_text);
      return false;
    }
  }
  entry.pieces.emplace_back(oracle_text);
  entry.sqlite_text = std::move(sqlite_text);
  entries_.push_back(std::move(entry));
  return true;
}

// The result points into entries_, so a later Add may invalidate it.
const std::string* DialectMap::Match(std::string_view text, std::vector<int64_t>* captures) const {
  for (const Entry& entry : entries_) {
    if (Matches(entry, text, captures)) return &entry.sqlite_text;
  }
  return nullptr;
}

bool DialectMap::Matches(const Entry& entry, std::string_view text,
                         std::vector<int64_t>* captures) {
  // Clearing here drops numbers taken by an entry that failed partway.
  captures->clear();
  for (size_t i = 0; i < entry.pieces.size(); ++i) {
    if (i > 0) {
      int64_t value;
      if (!TakeInteger(&text, &value)) return false;
      captures->push_back(value);
    }
    const std::string& piece = entry.pieces[i];
    // substr stops at the end of a short text, which then compares unequal, so remove_prefix never
    // cuts too much.
    if (text.substr(0, piece.size()) != piece) return false;
    text.remove_prefix(piece.size());
  }
  return text.empty();
}

}  // namespace agenthost
