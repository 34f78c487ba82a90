#ifndef AGENTHOST_LAB_DIALECT_MAP_H_
#define AGENTHOST_LAB_DIALECT_MAP_H_

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace agenthost {

// The statements that the plug-in sends, each with the SQLite statement that
// answers it in the lab. An Oracle text matches exactly, except that each
// "%d" in it stands for a signed decimal integer, captured in order to be
// bound as parameter 1, 2, ... of the SQLite statement.
class DialectMap {
 public:
  // Reads the map from the lab's table lab_dialect; false, with *error, when
  // it cannot.
  bool Load(sqlite3* db, std::string* error);

  // False, with *error, for a "%d" directly followed by a digit, which no
  // text could be matched against without doubt.
  bool Add(std::string_view oracle_text, std::string sqlite_text, std::string* error);

  // The SQLite statement for text with its captures, or nullptr when text is
  // none of the map's statements.
  const std::string* Match(std::string_view text, std::vector<int64_t>* captures) const;

  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::vector<std::string> pieces;  // the text around its captures
    std::string sqlite_text;
  };

  static bool Matches(const Entry& entry, std::string_view text, std::vector<int64_t>* captures);

  std::vector<Entry> entries_;
};

}  // namespace agenthost

#endif  // AGENTHOST_LAB_DIALECT_MAP_H_
