/*
 * Cuts a statement into tokens in one pass from left to right, choosing a branch by the character
 * at i and at most two after it. The order of the branches matters: prefixed literals are tried
 * before words, comments and numbers before symbols. Spaces and comments move i on without adding
 * a token. The first error ends the pass, with the tokens found so far still in the vector.
 */
#include "agenthost/oracle_sql/tokenizer.h"

#include <strings.h>

namespace agenthost {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Bytes of 0x80 and above belong to names written in other scripts.
bool IsNameStart(char c) {
  // Testing the high bit works whether char is signed or not.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c & 0x80) != 0;
}
// Digits, _, $ and # may continue a name but not start one, so v$session is one word while a
// leading _ is refused as an invalid character.
bool IsNamePart(char c) { return IsNameStart(c) || IsDigit(c) || c == '_' || c == '$' || c == '#'; }

// The closing mark of a q-quote's opening one.
char QuoteCloser(char open) {
  // Brackets close with their partner; another mark closes itself, as in q'!text!'.
  switch (open) {
    case '[': return ']';
    case '(': return ')';
    case '{': return '}';
    case '<': return '>';
    default: return open;
  }
}

const char* const kTwoCharSymbols[] = {"<=", ">=", "<>", "!=", "^=", "||", "=>"};

}  // namespace

// The sizes are compared first, since strncasecmp alone would accept a mere prefix. A quoted name
// never matches, even when it spells a keyword.
bool Token::IsWord(std::string_view word) const {
  return kind == TokenKind::kWord && text.size() == word.size() &&
         strncasecmp(text.data(), word.data(), word.size()) == 0;
}

bool Tokenize(std::string_view sql, std::vector<Token>* tokens, std::string* error) {
  tokens->clear();
  size_t i = 0;
  const size_t n = sql.size();
  // Takes the token's end from i, so each branch must move i past the token before calling add.
  auto add = [&](TokenKind kind, std::string text, size_t begin) {
    tokens->push_back(Token{kind, std::move(text), begin, i});
  };
  while (i < n) {
    const char c = sql[i];
    const size_t begin = i;
    if (IsSpace(c)) {
      ++i;
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      while (i < n && sql[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      const size_t close = sql.find("*/", i + 2);
      if (close == std::string_view::npos) {
        *error = "ORA-01742: comment not properly terminated";
        return false;
      }
      i = close + 2;
    } else if ((c == 'n' || c == 'N') && i + 1 < n &&
               (sql[i + 1] == '\'' || ((sql[i + 1] == 'q' || sql[i + 1] == 'Q') && i + 2 < n &&
                                       sql[i + 2] == '\''))) {
      // Skips the N alone; the next round reads the literal, whose begin is therefore one byte
      // after the N.
      ++i;  // N'...' and Nq'...': a national text is a text here
    } else if ((c == 'x' || c == 'X') && i + 1 < n && sql[i + 1] == '\'') {
      const size_t close = sql.find('\'', i + 2);
      if (close == std::string_view::npos) {
        *error = "ORA-01756: quoted string not properly terminated";
        return false;
      }
      i = close + 1;
      add(TokenKind::kHexText, std::string(sql.substr(begin, i - begin)), begin);
    } else if ((c == 'q' || c == 'Q') && i + 1 < n && sql[i + 1] == '\'') {
      const size_t quote = i + 1;
      if (quote + 1 >= n) {
        *error = "ORA-01756: quoted string not properly terminated";
        return false;
      }
      const char closer = QuoteCloser(sql[quote + 1]);
      // A closer counts only with a quote right after it. In q'[a]b]' the first ] is followed by b
      // and stays in the value, which is a]b.
      size_t at = quote + 2;
      while (at + 1 < n && !(sql[at] == closer && sql[at + 1] == '\'')) ++at;
      if (at + 1 >= n) {
        *error = "ORA-01756: quoted string not properly terminated";
        return false;
      }
      std::string value(sql.substr(quote + 2, at - quote - 2));
      i = at + 2;
      add(TokenKind::kString, std::move(value), begin);
    } else if (c == '\'') {
      std::string value;
      ++i;
      for (;;) {
        if (i >= n) {
          *error = "ORA-01756: quoted string not properly terminated";
          return false;
        }
        if (sql[i] == '\'') {
          // A doubled quote stands for one and the text goes on: 'it''s' gives it's.
          if (i + 1 < n && sql[i + 1] == '\'') {
            value += '\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        value += sql[i++];
      }
      add(TokenKind::kString, std::move(value), begin);
    } else if (c == '"') {
      const size_t close = sql.find('"', i + 1);
      if (close == std::string_view::npos) {
        *error = "ORA-01740: missing double quote in identifier";
        return false;
      }
      if (close == i + 1) {
        *error = "ORA-01741: illegal zero-length identifier";
        return false;
      }
      std::string name(sql.substr(i + 1, close - i - 1));
      i = close + 1;
      add(TokenKind::kQuotedName, std::move(name), begin);
    } else if (IsDigit(c) || (c == '.' && i + 1 < n && IsDigit(sql[i + 1]))) {
      while (i < n && IsDigit(sql[i])) ++i;
      // A point with another point after it is left out of the number, so 1..10 begins with the
      // number 1.
      if (i < n && sql[i] == '.' && !(i + 1 < n && sql[i + 1] == '.')) {
        ++i;
        while (i < n && IsDigit(sql[i])) ++i;
      }
      if (i < n && (sql[i] == 'e' || sql[i] == 'E')) {
        // Looks ahead with at and moves i only once a digit is found: 2e3 is one number, while 2e+
        // gives 2, the word e and the symbol +.
        size_t at = i + 1;
        if (at < n && (sql[at] == '+' || sql[at] == '-')) ++at;
        if (at < n && IsDigit(sql[at])) {
          i = at;
          while (i < n && IsDigit(sql[i])) ++i;
        }
      }
      add(TokenKind::kNumber, std::string(sql.substr(begin, i - begin)), begin);
    } else if (IsNameStart(c)) {
      while (i < n && IsNamePart(sql[i])) ++i;
      add(TokenKind::kWord, std::string(sql.substr(begin, i - begin)), begin);
    } else if (c == ':' && i + 1 < n && (IsNamePart(sql[i + 1]))) {
      // The name after the colon may start with a digit, as in :1; the token's text keeps the
      // colon.
      ++i;
      while (i < n && IsNamePart(sql[i])) ++i;
      add(TokenKind::kBind, std::string(sql.substr(begin, i - begin)), begin);
    } else {
      std::string symbol(1, c);
      // The longer symbol wins, so <= isn't split into < and =.
      for (const char* two : kTwoCharSymbols) {
        if (i + 1 < n && sql[i] == two[0] && sql[i + 1] == two[1]) symbol = two;
      }
      // Characters that occur only in pairs, such as | ! and ^, are refused when they stand alone.
      if (symbol.size() == 1 && std::string_view("(),.;+-*/=<>%@").find(c) == std::string_view::npos) {
        *error = "ORA-00911: invalid character";
        return false;
      }
      i += symbol.size();
      add(TokenKind::kSymbol, std::move(symbol), begin);
    }
  }
  return true;
}

}  // namespace agenthost
