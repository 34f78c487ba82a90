/*
 * Turns tables into one byte string and back. After the magic come the table count and, for each
 * table, its name, return code, columns and rows, with a count before each list and a size before
 * each text. PackTables and UnpackTables must change together, as nothing in the bytes describes
 * the order of the fields.
 */
#include "testing/table_bytes.h"

#include <cstdint>
#include <cstring>

namespace dovin::testing {
namespace {

constexpr char kMagic[4] = {'T', 'B', 'L', '1'};

// Writes the machine's own byte order, which Cursor::Int reads back with memcpy.
void PutInt(std::string* out, int32_t value) { out->append(reinterpret_cast<char*>(&value), 4); }
void PutText(std::string* out, const std::string& text) {
  PutInt(out, static_cast<int32_t>(text.size()));
  out->append(text);
}

class Cursor {
 public:
  Cursor(const char* data, size_t size) : data_(data), left_(size) {}
  bool Int(int32_t* value) {
    if (left_ < 4) return false;
    std::memcpy(value, data_, 4);
    data_ += 4;
    left_ -= 4;
    return true;
  }
  bool Text(std::string* text) {
    int32_t size = 0;
    // The sign is tested before the cast, since a negative size would turn into a huge size_t; the
    // bound keeps assign inside the data.
    if (!Int(&size) || size < 0 || static_cast<size_t>(size) > left_) return false;
    text->assign(data_, size);
    data_ += size;
    left_ -= size;
    return true;
  }
  // An element takes at least four bytes, so a count above the bytes left cannot be true. With 14
  // bytes left, reading the count leaves 10, and a count of 11 is refused before any loop starts.
  bool Count(int32_t* count) { return Int(count) && *count >= 0 && static_cast<size_t>(*count) <= left_; }
  bool AtEnd() const { return left_ == 0; }

 private:
  const char* data_;
  size_t left_;
};

}  // namespace

std::string PackTables(const std::vector<Table>& tables) {
  std::string out(kMagic, 4);
  PutInt(&out, static_cast<int32_t>(tables.size()));
  for (const Table& t : tables) {
    PutText(&out, t.name);
    PutInt(&out, t.return_code);
    PutInt(&out, static_cast<int32_t>(t.columns.size()));
    for (const Column& c : t.columns) {
      PutText(&out, c.name);
      PutInt(&out, c.type);
      PutInt(&out, c.width);
      PutInt(&out, c.scale);
    }
    PutInt(&out, static_cast<int32_t>(t.rows.size()));
    for (const auto& row : t.rows) {
      PutInt(&out, static_cast<int32_t>(row.size()));
      for (const Cell& cell : row) {
        // The flag keeps an absent cell apart from an empty one: the first takes 4 bytes, the
        // second 8, flag and size 0.
        PutInt(&out, cell ? 1 : 0);
        if (cell) PutText(&out, *cell);
      }
    }
  }
  return out;
}

bool UnpackTables(const void* data, int length, std::vector<Table>* tables) {
  if (data == nullptr || length < 4 || std::memcmp(data, kMagic, 4) != 0) return false;
  Cursor in(static_cast<const char*>(data) + 4, static_cast<size_t>(length) - 4);
  int32_t count = 0;
  if (!in.Count(&count)) return false;
  // A failure before this line leaves the caller's tables as they were; a later one leaves those
  // unpacked so far.
  tables->clear();
  for (int32_t i = 0; i < count; ++i) {
    Table t;
    int32_t columns = 0, rows = 0;
    if (!in.Text(&t.name) || !in.Int(&t.return_code) || !in.Count(&columns)) return false;
    for (int32_t c = 0; c < columns; ++c) {
      Column col;
      int32_t type = 0;
      if (!in.Text(&col.name) || !in.Int(&type) || !in.Int(&col.width) || !in.Int(&col.scale)) {
        return false;
      }
      col.type = static_cast<char>(type);
      t.columns.push_back(col);
    }
    if (!in.Count(&rows)) return false;
    for (int32_t r = 0; r < rows; ++r) {
      int32_t cells = 0;
      if (!in.Count(&cells)) return false;
      std::vector<Cell> row;
      for (int32_t k = 0; k < cells; ++k) {
        int32_t present = 0;
        std::string value;
        if (!in.Int(&present) || (present && !in.Text(&value))) return false;
        row.push_back(present ? Cell(value) : Cell());
      }
      t.rows.push_back(std::move(row));
    }
    tables->push_back(std::move(t));
  }
  // Bytes left over after the last table make the whole input invalid.
  return in.AtEnd();
}

}  // namespace dovin::testing
