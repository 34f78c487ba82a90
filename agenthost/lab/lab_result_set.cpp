/*
 * Turns a stepped SQLite statement into rows held in memory and serves them through a cursor. Read
 * first copies the values as SQLite gives them, then goes column by column to settle each type,
 * convert texts to GBK and measure widths, which needs all rows at hand. Afterwards the accessors
 * read the row at row_, Next moves it forward, and both lookups by name and by index end in At,
 * whose nullptr becomes an empty text or 0. Destroy ends the object and each pointer it gave out.
 */
#include "agenthost/lab/lab_result_set.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace agenthost {

namespace {

int ClampToInt(int64_t value) {
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

// A value fits when clamping leaves it alone: 2147483648 becomes 2147483647 and so does not.
bool FitsInt(int64_t value) { return ClampToInt(value) == value; }

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Compares names without regard to the case of ASCII letters, leaving the
// second byte of a GBK character, which may look like a letter, as it is.
bool SameName(const char* a, const char* b) {
  // Tells whether the byte at hand completes a two-byte character. In the bytes C4 41 the 41 would
  // be 'A' on its own, but here it is compared unfolded.
  bool second_byte = false;
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    const char x = second_byte ? *a : FoldAscii(*a);
    const char y = second_byte ? *b : FoldAscii(*b);
    if (x != y) return false;
    // A second byte of 0x81 or more must not start another character, so the flag goes off after
    // each pair.
    second_byte = !second_byte && static_cast<unsigned char>(x) >= 0x81;
  }
  // Both names must end together, so "sid" does not match "sid2".
  return *a == *b;
}

// SQLite's rule for a declared type of integer affinity.
bool DeclaredInteger(const char* declared) {
  // SQLite gives no declared type for an expression such as count(*).
  if (declared == nullptr) return false;
  std::string upper(declared);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper.find("INT") != std::string::npos;
}

// Reads the number at the start of a text and ignores what follows: " +12abc" gives 12, "abc"
// gives 0.
int LeadingInteger(const std::string& text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  while (begin < end && *begin == ' ') ++begin;
  // std::from_chars takes neither leading spaces nor a plus sign, so both are skipped by hand.
  if (begin < end && *begin == '+') ++begin;
  int64_t value = 0;
  const auto [stop, failure] = std::from_chars(begin, end, value);
  if (failure == std::errc::result_out_of_range) {
    // Beyond 64 bits value is not set, so the sign alone picks the limit.
    return *begin == '-' ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
  }
  return failure == std::errc() ? ClampToInt(value) : 0;
}

}  // namespace

// The fixed part counts too, so a result of many NULLs or empty texts still uses up the bound.
int64_t LabResultSet::HeldSize(size_t bytes) { return static_cast<int64_t>(sizeof(Value) + bytes); }

int LabResultSet::RefuseTooLarge(sqlite3_stmt* stmt, int64_t max_bytes, int64_t held, size_t rows,
                                 std::string* error) {
  // The rest is counted, not kept, so that the refusal can say the size.
  const int count = sqlite3_column_count(stmt);
  int rc;
  do {
    // The caller has stepped to a row it has not kept, so that row is counted before the next
    // step; with 3 rows kept, counting goes on at 4.
    ++rows;
    for (int i = 0; i < count; ++i) {
      // The type is asked first, because sqlite3_column_bytes may convert the value and the type
      // is undefined after that.
      const bool null = sqlite3_column_type(stmt, i) == SQLITE_NULL;
      held += HeldSize(null ? 0 : sqlite3_column_bytes(stmt, i));
    }
  } while ((rc = sqlite3_step(stmt)) == SQLITE_ROW);
  // If stepping fails before the end, the size is only a lower limit and the message says "more
  // than".
  const std::string size = std::to_string(held) + " bytes in " + std::to_string(rows) + " rows";
  *error = "the result of " + (rc == SQLITE_DONE ? size : "more than " + size) +
           " is larger than the lab's bound of " + std::to_string(max_bytes) +
           " bytes ([lab] max_result_bytes); ask for fewer rows or shorter values";
  return SQLITE_TOOBIG;
}

int LabResultSet::Read(sqlite3_stmt* stmt, GbkConverter* gbk, int64_t max_bytes,
                       std::unique_ptr<LabResultSet>* result, std::string* error) {
  std::unique_ptr<LabResultSet> set(new LabResultSet);
  const int count = sqlite3_column_count(stmt);
  int64_t held = 0;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (held > max_bytes) return RefuseTooLarge(stmt, max_bytes, held, set->rows_, error);
    for (int i = 0; i < count; ++i) {
      Value value;
      // Taken before the value is fetched, since fetching it as text can change what SQLite
      // reports.
      value.kind = sqlite3_column_type(stmt, i);
      if (value.kind == SQLITE_INTEGER) {
        value.integer = sqlite3_column_int64(stmt, i);
        value.bytes = std::to_string(value.integer);
      } else if (value.kind == SQLITE_FLOAT) {
        value.real = sqlite3_column_double(stmt, i);
        char text[32];
        // SQLite's own printf, which no locale changes.
        sqlite3_snprintf(sizeof text, text, "%.15g", value.real);
        value.bytes = text;
      } else if (value.kind != SQLITE_NULL) {
        const void* bytes = value.kind == SQLITE_BLOB ? sqlite3_column_blob(stmt, i)
                                                      : sqlite3_column_text(stmt, i);
        // The length is passed, so zero bytes inside a text or blob are kept.
        value.bytes.assign(static_cast<const char*>(bytes), sqlite3_column_bytes(stmt, i));
      }
      held += HeldSize(value.bytes.size());
      set->values_.push_back(std::move(value));
    }
    ++set->rows_;
  }
  // The rows read so far go with set; *result and *error stay untouched.
  if (rc != SQLITE_DONE) return rc;

  for (int i = 0; i < count; ++i) {
    Column column;
    size_t bad;
    const char* name = sqlite3_column_name(stmt, i);
    if (!gbk->ToGbk(name, &column.name, &bad)) {
      *error = std::string("the name of column ") + name + " has no GBK form";
      return SQLITE_ERROR;
    }
    // One NULL, one real number or one integer beyond 32 bits is enough to make this false.
    bool all_int = set->rows_ > 0;
    bool any_blob = false;
    bool only_blobs = true;
    for (size_t row = 0; row < set->rows_; ++row) {
      // Values lie row by row: with 3 columns, row 2 and column 1 are at 2 * 3 + 1 = 7.
      const Value& value = set->values_[row * count + i];
      all_int = all_int && value.kind == SQLITE_INTEGER && FitsInt(value.integer);
      any_blob = any_blob || value.kind == SQLITE_BLOB;
      // NULLs alone leave this true, so any_blob is needed as well to keep a column of NULLs at
      // 'S'.
      only_blobs = only_blobs && (value.kind == SQLITE_BLOB || value.kind == SQLITE_NULL);
    }
    if (set->rows_ == 0) {
      column.type = DeclaredInteger(sqlite3_column_decltype(stmt, i)) ? 'I' : 'S';
    } else if (all_int) {
      column.type = 'I';
    } else if (any_blob && only_blobs) {
      column.type = 'R';
    } else {
      column.type = 'S';
    }
    for (size_t row = 0; row < set->rows_; ++row) {
      Value& value = set->values_[row * count + i];
      // A blob in a column of mixed kinds is read as text and must convert too. Numbers are plain
      // ASCII, the same in GBK, and need no conversion.
      const bool text = value.kind == SQLITE_TEXT || (value.kind == SQLITE_BLOB && column.type != 'R');
      if (text) {
        std::string converted;
        if (!gbk->ToGbk(value.bytes, &converted, &bad)) {
          *error = std::string("column ") + name + ", row " + std::to_string(row + 1) +
                              ": text with no GBK form at byte " + std::to_string(bad);
          return SQLITE_ERROR;
        }
        value.bytes = std::move(converted);
      }
      // Measured after conversion: a Chinese character of 3 bytes in UTF-8 counts as 2 here.
      column.width = std::max(column.width, static_cast<int>(value.bytes.size()));
    }
    set->columns_.push_back(std::move(column));
  }
  *result = std::move(set);
  return SQLITE_DONE;
}

int LabResultSet::ColumnCount() { return static_cast<int>(columns_.size()); }

const char* LabResultSet::ColumnName(int index) {
  return index >= 0 && index < ColumnCount() ? columns_[index].name.c_str() : "";
}

char LabResultSet::ColumnType(int index) {
  return index >= 0 && index < ColumnCount() ? columns_[index].type : '\0';
}

int LabResultSet::ColumnScale(int) { return 0; }

int LabResultSet::ColumnWidth(int index) {
  return index >= 0 && index < ColumnCount() ? columns_[index].width : 0;
}

const char* LabResultSet::StringAt(int index) {
  const Value* value = At(index);
  return value != nullptr ? value->bytes.c_str() : "";
}

const char* LabResultSet::GetString(const char* name) { return StringAt(FindColumn(name)); }

int LabResultSet::GetInteger(const char* name) {
  const Value* value = At(FindColumn(name));
  if (value == nullptr) return 0;
  switch (value->kind) {
    case SQLITE_INTEGER:
      return ClampToInt(value->integer);
    case SQLITE_FLOAT:
      // NaN passes neither comparison below, and casting it or a number out of range to int is
      // undefined, so these checks come before the cast.
      if (std::isnan(value->real)) return 0;
      if (value->real >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
      if (value->real <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
      // The cast drops the fraction: 2.9 gives 2 and -2.9 gives -2.
      return static_cast<int>(value->real);
    case SQLITE_TEXT:
      return LeadingInteger(value->bytes);
    // NULLs and blobs read as 0.
    default:
      return 0;
  }
}

// A NULL value gives a pointer with length 0, while nullptr means there is no such column or no
// current row.
const void* LabResultSet::RawAt(int index, int* length) {
  const Value* value = At(index);
  if (length != nullptr) *length = value != nullptr ? static_cast<int>(value->bytes.size()) : 0;
  return value != nullptr ? value->bytes.data() : nullptr;
}

void LabResultSet::Next() {
  // Stops at rows_, the state that IsEof reports, so further calls do no harm.
  if (row_ < rows_) ++row_;
}

int LabResultSet::IsEof() { return row_ >= rows_ ? 1 : 0; }

int LabResultSet::IsEmpty() { return rows_ == 0 ? 1 : 0; }

// Needs an object made with new, as Read does, and no other owner: a unique_ptr must release it
// first.
void LabResultSet::Destroy() { delete this; }

const LabResultSet::Value* LabResultSet::At(int index) const {
  // Also catches the -1 that FindColumn gives for an unknown name, and a cursor past the last row.
  if (index < 0 || index >= static_cast<int>(columns_.size()) || row_ >= rows_) return nullptr;
  return &values_[row_ * columns_.size() + index];
}

int LabResultSet::FindColumn(const char* name) const {
  if (name == nullptr) return -1;
  for (size_t i = 0; i < columns_.size(); ++i) {
    // When two columns share a name, the first one is found.
    if (SameName(columns_[i].name.c_str(), name)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace agenthost
