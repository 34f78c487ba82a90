#ifndef AGENTHOST_ORACLE_SQL_TOKENIZER_H_
#define AGENTHOST_ORACLE_SQL_TOKENIZER_H_

#include <string>
#include <string_view>
#include <vector>

namespace agenthost {

enum class TokenKind {
  kWord,        // an unquoted identifier or keyword; may hold $ and #
  kQuotedName,  // "a name", text without its quotes
  kString,      // 'text' or q'[text]', text as the value it stands for
  kNumber,
  kHexText,    // x'0100': SQLite's blob literal, kept as written
  kSymbol,      // an operator or punctuation mark: ( ) , . ; + - * / || <= ...
  kBind,        // :name or :1
};

struct Token {
  TokenKind kind;
  std::string text;
  size_t begin;  // the token's bytes in the statement
  size_t end;

  bool IsSymbol(std::string_view symbol) const {
    return kind == TokenKind::kSymbol && text == symbol;
  }
  // Whether this is the unquoted word, in any case.
  bool IsWord(std::string_view word) const;
};

// Splits an Oracle statement into tokens, comments and hints dropped; false,
// with *error an Oracle error text, for a literal or quoted name left open or
// a character that SQL does not use.
bool Tokenize(std::string_view sql, std::vector<Token>* tokens, std::string* error);

}  // namespace agenthost

#endif  // AGENTHOST_ORACLE_SQL_TOKENIZER_H_
