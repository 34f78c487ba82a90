// Expressions: words and literals as SQLite reads them, Oracle's bare words
// and special functions, date arithmetic and Oracle's division.

#include <sqlite3.h>
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "agenthost/oracle_sql/internal/rewriter.h"

namespace agenthost {
namespace internal {

namespace {

// Turns ranges of Oracle tokens into SQLite expression text by going down through three levels.
// Expr cuts a range at keywords, comparisons, commas and ||, Chain cuts each piece at + and - to
// find date arithmetic, and Tokens writes what is left, going back to Expr or Query for
// parentheses and to Call or Interval for functions and literals. Ranges are half-open indexes
// into the shared token list t_, and Close jumps over a parenthesized group as a whole. Dates are
// recognized by words and column names alone, without looking at a schema. What cannot be
// translated ends in an Untranslatable error or in NotKnown.
bool IsOneOf(const Token& token, std::initializer_list<const char*> words) {
  for (const char* word : words) {
    if (token.IsWord(word)) return true;
  }
  return false;
}

// SQLite keywords that mean the same in Oracle SQL (or are SQLite's own,
// such as LIMIT and its statements), written as they are; any other SQLite
// keyword is a name.
bool IsSqlWord(const Token& token) {
  // Word() quotes a SQLite keyword that is missing here: PLAN comes out as a quoted name and so
  // can be a column. Adding a word to the list makes it syntax again wherever it stands unquoted.
  return IsOneOf(token, {
      "ADD", "ALL", "ALTER", "AND", "AS", "ASC", "ATTACH", "BEGIN", "BETWEEN", "BY", "CASE", "CAST",
      "CHECK", "COLLATE", "COLUMN", "COMMIT", "CONSTRAINT", "CREATE", "CROSS", "CURRENT",
      "DATABASE", "DEFAULT", "DELETE", "DESC", "DETACH", "DISTINCT", "DROP", "ELSE", "END",
      "ESCAPE", "EXCEPT", "EXISTS", "EXPLAIN", "FILTER", "FIRST", "FOLLOWING", "FOR", "FOREIGN",
      "FROM", "FULL", "GROUP", "HAVING", "IF", "IMMEDIATE", "IN", "INDEX", "INNER", "INSERT",
      "INTERSECT", "INTO", "IS", "JOIN", "KEY", "LAST", "LEFT", "LIKE", "LIMIT", "NATURAL", "NOT", "NULL",
      "NULLS", "OF", "ON", "OR", "ORDER", "OUTER", "OVER", "PARTITION", "PRAGMA", "PRECEDING",
      "PRIMARY", "RANGE", "RECURSIVE", "REFERENCES", "RENAME", "REPLACE", "RETURNING", "RIGHT",
      "ROLLBACK", "ROW", "ROWS",
      "SELECT", "SET", "TABLE", "TEMP", "TEMPORARY", "THEN", "TO", "TRIGGER", "UNBOUNDED", "UNION",
      "UNIQUE", "UPDATE", "USING", "VACUUM", "VALUES", "VIEW", "WHEN", "WHERE", "WINDOW", "WITH"});
}

// Words that stand between the operands of arithmetic.
bool IsBoundaryWord(const Token& token) {
  // The list has a second use: Tokens does not take a word from it for a function, so the
  // parenthesis in AND (...) is not read as an argument list. A word that is also a function name,
  // such as REPLACE, therefore must stay out.
  return IsOneOf(token, {
      "AND", "OR", "NOT", "IS", "IN", "LIKE", "ESCAPE", "BETWEEN", "CASE", "WHEN", "THEN", "ELSE",
      "END", "AS", "ASC", "DESC", "NULLS", "FIRST", "LAST", "DISTINCT", "ALL", "FROM", "BY",
      "ORDER", "GROUP", "HAVING", "ON", "JOIN", "LEFT", "RIGHT", "INNER", "OUTER", "FULL", "CROSS",
      "USING", "WHERE", "SELECT", "SET", "VALUES", "INTO", "EXISTS", "OVER", "PARTITION", "ROWS",
      "RANGE", "UNBOUNDED", "PRECEDING", "FOLLOWING", "CURRENT", "ROW", "COLLATE", "UNION", "INTERSECT", "MINUS", "EXCEPT", "WITH", "UPDATE", "DELETE", "INSERT",
      "CREATE", "TABLE", "VIEW", "DROP"});
}

// Columns of the dictionary that hold a date; arithmetic on them is
// arithmetic on days.
bool IsDateColumn(const Token& token) {
  // The bare name decides, whatever the table: a column with one of these names has + and - turned
  // into date functions, and a date column missing here is treated as a number.
  return IsOneOf(token, {
      "LOGON_TIME", "CREATED", "STARTUP_TIME", "SAMPLE_TIME", "LAST_DDL_TIME", "LAST_ACTIVE_TIME",
      "COMPLETION_TIME", "FIRST_TIME", "NEXT_TIME", "RESETLOGS_TIME", "LOCK_DATE", "EXPIRY_DATE",
      "LAST_LOGIN", "CREATION_TIME", "SQL_EXEC_START", "LAST_ANALYZED", "BEGIN_TIME", "END_TIME",
      "CHECKPOINT_TIME", "TIMESTAMP", "PREV_EXEC_START", "START_TIME", "CONTROLFILE_TIME"});
}

bool IsNowWord(const Token& token) {
  return IsOneOf(token, {"SYSDATE", "SYSTIMESTAMP", "CURRENT_DATE", "CURRENT_TIMESTAMP",
                         "LOCALTIMESTAMP"});
}

bool IsName(const Token& token) {
  return token.kind == TokenKind::kWord || token.kind == TokenKind::kQuotedName;
}

std::string UserenvValue(const std::string& namespace_text, const std::string& parameter_text) {
  // Both arguments are SQL expressions already, so a caller with a fixed name passes it with its
  // quotes. A scalar subquery that finds no row gives NULL, and upper makes the lookup ignore
  // case.
  return "(SELECT value FROM lab_userenv WHERE namespace = upper(" + namespace_text +
         ") AND parameter = upper(" + parameter_text + "))";
}

}  // namespace

bool Rewriter::IsOuterMark(size_t at) const {
  return at + 2 < t_.size() && t_[at].IsSymbol("(") && t_[at + 1].IsSymbol("+") &&
         t_[at + 2].IsSymbol(")");
}

bool Rewriter::IsQualified(size_t at) const {
  // A word beside a dot is part of a name, so a column such as s.first is not taken for the
  // keyword FIRST.
  return (at > 0 && t_[at - 1].IsSymbol(".")) || (at + 1 < t_.size() && t_[at + 1].IsSymbol("."));
}

bool Rewriter::IsOperandEnd(size_t at) const {
  const Token& token = t_[at];
  switch (token.kind) {
    case TokenKind::kWord:
      // This tells a binary sign from a unary one: in a - 1 the token before the sign ends an
      // operand, in 2 * -1 it does not. END is a boundary word but also closes a CASE value, so
      // CASE ... END - 1 still counts as a subtraction.
      return token.IsWord("END") || token.IsWord("NULL") || IsQualified(at) || !IsBoundaryWord(token);
    case TokenKind::kSymbol:
      return token.IsSymbol(")");
    default:
      return true;
  }
}

// Arithmetic signs and parentheses are not boundaries; they belong to the piece that Chain and
// Tokens get.
bool Rewriter::IsBoundary(size_t at) const {
  const Token& token = t_[at];
  if (token.kind == TokenKind::kWord) return !IsQualified(at) && IsBoundaryWord(token);
  if (token.kind != TokenKind::kSymbol) return false;
  for (const char* symbol : {"=", "<", ">", "<=", ">=", "<>", "!=", "^=", ",", "||", ";"}) {
    if (token.text == symbol) return true;
  }
  return false;
}

std::string Rewriter::Word(const Token& token) const {
  if (token.kind == TokenKind::kQuotedName) return QuoteName(token.text);
  const bool keyword = sqlite3_keyword_check(token.text.data(), static_cast<int>(token.text.size()));
  // Oracle allows # in a bare name, as in SERIAL#, but SQLite does not, so such names are quoted
  // even when they are no keyword.
  if (token.text.find('#') != std::string::npos || (keyword && !IsSqlWord(token))) {
    return QuoteName(token.text);
  }
  return token.text;
}

// Pieces between boundaries go to Chain, and operands of || are gathered until the next boundary.
// For a || b = c the first operand is stored at ||, the = closes the join as oracle_concat(a, b),
// and c follows as a piece of its own.
std::string Rewriter::Expr(size_t begin, size_t end) {
  std::string out;
  size_t start = begin;
  auto add = [&out](const std::string& piece) {
    if (piece.empty()) return;
    if (!out.empty()) out += ' ';
    out += piece;
  };
  // Oracle's || joins texts of numbers as TO_CHAR writes them and skips
  // NULLs; it binds as loosely as + and -.
  std::string joined;
  // Emptying joined is what lets a second || run in the same range start a new call. With nothing
  // pending the piece passes through unchanged.
  auto close_join = [&](const std::string& last) {
    if (joined.empty()) return last;
    const std::string call = "oracle_concat(" + joined + ", " + last + ")";
    joined.clear();
    return call;
  };
  for (size_t i = begin; i < end; ++i) {
    if (t_[i].IsSymbol("(")) {
      // Commas and operators inside the group must not split the outer range; Tokens translates
      // the inside later.
      i = Close(i);
    } else if (t_[i].IsWord("WITHIN") && i + 2 < end && t_[i + 1].IsWord("GROUP") && t_[i + 2].IsSymbol("(")) {
      // GROUP is a boundary word, so without this jump the range would be cut between the
      // aggregate and the clause that Call has to read with it.
      i = Close(i + 2);  // part of the aggregate before it
    } else if (t_[i].IsSymbol("||")) {
      if (start == i) throw Untranslatable("ORA-00936: missing expression");
      joined += (joined.empty() ? "" : ", ") + Chain(start, i);
      start = i + 1;
    } else if (IsBoundary(i)) {
      // Two boundaries in a row, as in IS NOT, leave an empty piece; Chain gives an empty text for
      // it and add drops that.
      add(close_join(Chain(start, i)));
      add(Tokens(i, i + 1));
      start = i + 1;
    }
  }
  // Checked after the loop because a || at the very end has no later token to reveal its missing
  // operand.
  if (!joined.empty() && start == end) throw Untranslatable("ORA-00936: missing expression");
  add(close_join(Chain(start, end)));
  return out;
}

// A run of terms joined by + and -: when a term is a date, the run is date
// arithmetic, in days.
std::string Rewriter::Chain(size_t begin, size_t end) {
  if (begin == end) return std::string();
  std::vector<std::pair<size_t, size_t>> terms;
  std::vector<char> operators;
  size_t start = begin;
  for (size_t i = begin; i < end; ++i) {
    if (t_[i].IsSymbol("(")) {
      // A sign splits only when it follows an operand inside the current term. In -1 + 2 the first
      // sign stays with its number and only the + separates terms. After a jumped group the token
      // before the sign is its closing parenthesis, which ends an operand.
      i = Close(i);
    } else if ((t_[i].IsSymbol("+") || t_[i].IsSymbol("-")) && i > start && IsOperandEnd(i - 1)) {
      terms.emplace_back(start, i);
      operators.push_back(t_[i].text[0]);
      start = i + 1;
    }
  }
  terms.emplace_back(start, end);
  if (start == end) throw Untranslatable("ORA-00936: missing expression");
  bool any_date = false;
  for (const auto& [b, e] : terms) any_date = any_date || IsDateTerm(b, e);
  // Without a date the run is written in one go, signs included, so plain arithmetic keeps its
  // form.
  if (terms.size() == 1 || !any_date) return Tokens(begin, end);

  std::string value = Tokens(terms[0].first, terms[0].second);
  bool is_date = IsDateTerm(terms[0].first, terms[0].second);
  // The run is folded from left to right, with is_date telling what the value is so far. In
  // sysdate - logon_time - 1 the first step gives a difference of julianday values, a number of
  // days, and the second is then a plain subtraction.
  for (size_t k = 1; k < terms.size(); ++k) {
    const std::string term = Tokens(terms[k].first, terms[k].second);
    const bool term_date = IsDateTerm(terms[k].first, terms[k].second);
    const char op = operators[k - 1];
    if (is_date && term_date) {
      if (op == '+') throw Untranslatable("ORA-00975: date + date not allowed");
      value = "(julianday(" + value + ") - julianday(" + term + "))";
      is_date = false;
    } else if (is_date) {
      // The term is put in parentheses before it is negated: for sysdate - -1 the text would
      // otherwise hold two minus signs in a row, which SQL reads as the start of a comment. It
      // also makes the sign cover the whole term.
      value = "oracle_date_add(" + value + ", " + (op == '-' ? "-(" + term + ")" : term) + ")";
    } else if (term_date) {
      if (op == '-') throw Untranslatable("ORA-00932: inconsistent datatypes: expected NUMBER got DATE");
      // A number may come first when a date is added to it, so the operands change places for
      // oracle_date_add, and the value is a date from here on.
      value = "oracle_date_add(" + term + ", " + value + ")";
      is_date = true;
    } else {
      value += std::string(" ") + op + " " + term;
    }
  }
  return value;
}

// Used on single terms, without translating them, so that Chain can choose its form before writing
// anything. What is not recognized counts as a number.
bool Rewriter::IsDateTerm(size_t begin, size_t end) const {
  if (begin >= end) return false;
  const Token& first = t_[begin];
  if (end - begin == 1) return IsNowWord(first) || IsDateColumn(first);
  if (end - begin == 2 && (first.IsWord("DATE") || first.IsWord("TIMESTAMP")) &&
      t_[begin + 1].kind == TokenKind::kString) {
    return true;
  }
  // A qualified column has an odd number of tokens, with names and dots in turn, such as
  // s.logon_time with three. Only its last name decides.
  bool column = (end - begin) % 2 == 1;
  for (size_t i = begin; column && i < end; ++i) {
    column = (i - begin) % 2 == 0 ? IsName(t_[i]) : t_[i].IsSymbol(".");
  }
  if (column) return IsDateColumn(t_[end - 1]);
  if (first.IsSymbol("(") && Close(begin) == end - 1) {
    // A parenthesized run is a date when its terms leave a date.
    std::vector<std::pair<size_t, size_t>> terms;
    std::vector<char> operators;
    size_t start = begin + 1;
    for (size_t i = begin + 1; i < end - 1; ++i) {
      if (t_[i].IsSymbol("(")) {
        i = Close(i);
      } else if (IsBoundary(i)) {
        // A comparison, a || or a keyword inside means that this is no plain run of terms. A
        // subquery in parentheses thus does not count as a date, because SELECT is a boundary.
        return false;
      } else if ((t_[i].IsSymbol("+") || t_[i].IsSymbol("-")) && i > start && IsOperandEnd(i - 1)) {
        terms.emplace_back(start, i);
        operators.push_back(t_[i].text[0]);
        start = i + 1;
      }
    }
    terms.emplace_back(start, end - 1);
    bool is_date = IsDateTerm(terms[0].first, terms[0].second);
    for (size_t k = 1; k < terms.size(); ++k) {
      const bool term_date = IsDateTerm(terms[k].first, terms[k].second);
      // The sign rules match those in Chain: (sysdate - 1) remains a date, (sysdate - logon_time)
      // becomes a number, and (1 + sysdate) becomes a date. The two places must be changed
      // together.
      is_date = is_date ? !(term_date && operators[k - 1] == '-') : term_date;
    }
    return is_date;
  }
  if (first.kind == TokenKind::kWord && t_[begin + 1].IsSymbol("(") && Close(begin + 1) == end - 1) {
    if (IsOneOf(first, {"TO_DATE", "TO_TIMESTAMP", "ADD_MONTHS", "LAST_DAY", "NEXT_DAY",
                        "ORACLE_SYSDATE"})) {
      return true;
    }
    if (first.IsWord("CAST")) {
      const size_t as = FindWord(begin + 2, end - 1, "AS");
      return as + 1 < end - 1 && (t_[as + 1].IsWord("DATE") || t_[as + 1].IsWord("TIMESTAMP"));
    }
    // These functions return the type of their first argument, so trunc(sysdate) - 1 is date
    // arithmetic, while round(5.4) - 1 is not.
    if (IsOneOf(first, {"TRUNC", "ROUND", "NVL", "COALESCE", "GREATEST", "LEAST"})) {
      const auto args = SplitCommas(begin + 2, end - 1);
      return IsDateTerm(args[0].first, args[0].second);
    }
  }
  return false;
}

// Writes tokens one by one with a space between them, except around dots. Functions and literals
// move i to the last token they used, and the loop then steps past it.
std::string Rewriter::Tokens(size_t begin, size_t end) {
  std::string out;
  bool glue = false;  // after a dot
  auto put = [&](const std::string& piece) {
    if (!out.empty() && !glue) out += ' ';
    out += piece;
    glue = false;
  };
  for (size_t i = begin; i < end; ++i) {
    if (skip_[i]) continue;
    const Token& token = t_[i];
    switch (token.kind) {
      case TokenKind::kString:
        put(QuoteText(token.text));
        break;
      case TokenKind::kNumber:
      case TokenKind::kHexText:
        put(token.text);
        break;
      case TokenKind::kQuotedName:
        put(Word(token));
        break;
      case TokenKind::kBind:
        throw Untranslatable("ORA-01008: not all variables bound");
      case TokenKind::kSymbol:
        if (token.IsSymbol("(")) {
          if (IsOuterMark(i)) {
            NotKnown("(+) outside the WHERE clause of tables listed with commas");
          }
          const size_t close = Close(i);
          // A closing parenthesis beyond the range means that the group is cut off by it, and
          // going on would read tokens that belong to the caller.
          if (close > end) throw Untranslatable("ORA-00907: missing right parenthesis");
          // A group that starts with SELECT or WITH is a query with clauses of its own, which Expr
          // would not understand; anything else, including the list after IN, is an expression.
          if (i + 1 < close && (t_[i + 1].IsWord("SELECT") || t_[i + 1].IsWord("WITH"))) {
            put("(" + Query(i + 1, close) + ")");
          } else {
            put("(" + Expr(i + 1, close) + ")");
          }
          i = close;
        } else if (token.IsSymbol(".")) {
          out += '.';
          glue = true;
        } else if (token.IsSymbol("/")) {
          // 1 / 24 is 0 between SQLite integers, but 1 * 1.0 / 24 is about 0.0417. As * and / bind
          // from left to right, the factor makes the left operand real before the division.
          put("* 1.0 /");  // Oracle's numbers divide without truncation
        } else if (token.IsSymbol("^=")) {
          put("!=");
        } else if (token.IsSymbol("@")) {
          throw Untranslatable("ORA-02019: connection description for remote database not found");
        } else if (token.IsSymbol(";")) {
          throw Untranslatable("ORA-00911: invalid character: the lab runs one statement at a time");
        } else if (token.IsSymbol("%")) {
          throw Untranslatable("ORA-00911: invalid character");
        } else if (token.IsSymbol("=>")) {
          NotKnown("named arguments (=>)");
        } else {
          put(token.text);
        }
        break;
      case TokenKind::kWord: {
        // A word after a dot is written as a name, whatever it would mean alone, so s.user does
        // not become a lookup of the session user.
        const bool qualified = i > 0 && t_[i - 1].IsSymbol(".");
        const bool called = i + 1 < end && t_[i + 1].IsSymbol("(");
        if (!qualified && (token.IsWord("SYS") || token.IsWord("PUBLIC")) && i + 2 < end &&
            t_[i + 1].IsSymbol(".") && IsName(t_[i + 2])) {
          // This skips the schema and its dot. The next word still has a dot before it in t_, so
          // it is taken as qualified and written as a plain name.
          ++i;  // the schema of the dictionary is the lab's only one
        } else if (!qualified && token.IsWord("UTL_INADDR") && i + 2 < end && t_[i + 1].IsSymbol(".") &&
                   (t_[i + 2].IsWord("GET_HOST_NAME") || t_[i + 2].IsWord("GET_HOST_ADDRESS"))) {
          put("(SELECT " + std::string(t_[i + 2].IsWord("GET_HOST_NAME") ? "host_name" : "host_address") +
              " FROM lab_utl_inaddr)");
          i += 2;
          // The parentheses are optional and their content is not looked at: the answer comes from
          // the lab's table for each argument.
          if (i + 1 < end && t_[i + 1].IsSymbol("(")) i = Close(i + 1);
        } else if (qualified) {
          put(Word(token));
        } else if (called && !token.IsWord("IN") && !token.IsWord("EXISTS") && !token.IsWord("OVER") &&
                   !token.IsWord("VALUES") && !token.IsWord("AS") && !IsBoundaryWord(token)) {
          // Call moves i to the closing parenthesis, or past a WITHIN GROUP clause, so that the
          // arguments are not written a second time.
          put(Call(i, &i));
        } else if (token.IsWord("ROWNUM")) {
          // SQLite accepts a window function in a select list but not in WHERE, so outside a
          // select list there is no such form for ROWNUM.
          if (select_list_depth_ == 0) NotKnown("ROWNUM here (in a select list, or ROWNUM <, <= or = 1 in WHERE)");
          put("row_number() OVER ()");
        } else if (token.IsWord("SYSDATE") || token.IsWord("CURRENT_DATE")) {
          put("oracle_sysdate()");
        } else if (IsNowWord(token)) {
          put("oracle_systimestamp()");
        } else if (token.IsWord("USER")) {
          put(UserenvValue("'USERENV'", "'SESSION_USER'"));
        } else if (token.IsWord("INTERVAL") && i + 1 < end && t_[i + 1].kind == TokenKind::kString) {
          put(Interval(&i));
        } else if ((token.IsWord("DATE") || token.IsWord("TIMESTAMP")) && i + 1 < end &&
                   t_[i + 1].kind == TokenKind::kString) {
          // The test for a string after the word keeps a column called TIMESTAMP from being read
          // as a literal.
          put(std::string(token.IsWord("DATE") ? "to_date(" : "to_timestamp(") +
              QuoteText(t_[i + 1].text) + ")");
          ++i;
        } else if (token.IsWord("PRIOR") || token.IsWord("LEVEL") || token.IsWord("CONNECT_BY_ROOT")) {
          NotKnown("CONNECT BY and START WITH (hierarchical queries)");
        } else {
          put(Word(token));
        }
        break;
      }
    }
  }
  return out;
}

// An interval becomes a plain number of days, which is what oracle_date_add takes, so Chain can
// treat it like other numbers. On return at points to the last token of the interval.
std::string Rewriter::Interval(size_t* at) {
  size_t i = *at;
  const std::string text = t_[i + 1].text;
  i += 2;
  // The units, from the first to the last (DAY TO SECOND, HOUR TO MINUTE, ...).
  static const char* const kUnits[] = {"DAY", "HOUR", "MINUTE", "SECOND"};
  static const char* const kPerDay[] = {"1", "24", "1440", "86400"};
  auto unit_index = [&](size_t k) {
    for (int u = 0; u < 4; ++u) {
      if (k < t_.size() && t_[k].IsWord(kUnits[u])) return u;
    }
    if (k < t_.size() && (t_[k].IsWord("YEAR") || t_[k].IsWord("MONTH"))) {
      NotKnown("INTERVAL ... YEAR TO MONTH");
    }
    throw Untranslatable("ORA-00933: SQL command not properly ended");
  };
  const int first = unit_index(i);
  // A precision such as DAY(3) is skipped, both here and after the second unit; it has no effect
  // on the value.
  if (i + 1 < t_.size() && t_[i + 1].IsSymbol("(")) i = Close(i + 1);
  int last = first;
  if (i + 2 < t_.size() && t_[i + 1].IsWord("TO")) {
    last = unit_index(i + 2);
    i += 2;
    if (i + 1 < t_.size() && t_[i + 1].IsSymbol("(")) i = Close(i + 1);
  }
  *at = i;
  // '1 02:30:00' gives its fields to the units in order.
  std::vector<std::string> fields;
  std::string field;
  bool negative = false;
  for (char c : text) {
    if (c == ' ' || c == ':') {
      if (!field.empty()) fields.push_back(field);
      field.clear();
    } else if (c == '-' && fields.empty() && field.empty()) {
      negative = true;
    } else if ((c >= '0' && c <= '9') || c == '.') {
      field += c;
    } else {
      throw Untranslatable("ORA-01867: the interval is invalid");
    }
  }
  if (!field.empty()) fields.push_back(field);
  // Fewer fields than units are accepted and fill the units from the first on; more fields than
  // units have nowhere to go.
  if (fields.empty() || static_cast<int>(fields.size()) > last - first + 1) {
    throw Untranslatable("ORA-01867: the interval is invalid");
  }
  std::string days;
  for (size_t f = 0; f < fields.size(); ++f) {
    // Each field is divided by the number of its units in a day, and the added .0 keeps the
    // division from truncating: '90' MINUTE gives 90 / 1440.0 = 0.0625. With DAY TO SECOND, '1
    // 02:30:00' uses the divisors 1, 24, 1440 and 86400 in turn.
    days += (f > 0 ? " + " : "") + fields[f] + " / " + kPerDay[first + f] + ".0";
  }
  // The outer parentheses keep the sum a single operand when an operator stands before or after
  // it.
  return std::string(negative ? "(-(" : "((") + days + "))";
}

// Functions whose syntax or meaning differs are handled one after another, and the rest fall
// through to the plain call at the end. The token at name must be followed by a parenthesis. at is
// set to its closing one and moves on only for WITHIN GROUP.
std::string Rewriter::Call(size_t name, size_t* at) {
  const Token& function = t_[name];
  const size_t open = name + 1;
  const size_t close = Close(open);
  *at = close;
  const bool empty = open + 1 == close;
  auto args = [&]() { return empty ? std::vector<std::pair<size_t, size_t>>{} : SplitCommas(open + 1, close); };
  auto after = [&](size_t k, const char* word) { return k < t_.size() && t_[k].IsWord(word); };
  if (after(close + 1, "KEEP")) NotKnown("KEEP (DENSE_RANK FIRST|LAST ...)");
  if (function.IsWord("ROLLUP") || function.IsWord("CUBE") || function.IsWord("SETS")) {
    NotKnown("GROUP BY ROLLUP, CUBE and GROUPING SETS");
  }

  // WITHIN GROUP (ORDER BY key [ASC|DESC]) after LISTAGG and the percentiles.
  auto within_group = [&](std::string* key, bool* descending) {
    // Without the clause this returns false and leaves key, descending and at as they were, so
    // each caller decides whether the clause is required.
    const size_t k = close + 1;
    if (!(after(k, "WITHIN") && after(k + 1, "GROUP") && k + 2 < t_.size() && t_[k + 2].IsSymbol("("))) {
      return false;
    }
    const size_t group_close = Close(k + 2);
    if (!(after(k + 3, "ORDER") && after(k + 4, "BY"))) throw Untranslatable("ORA-30491: missing ORDER BY clause");
    size_t key_end = group_close;
    *descending = false;
    // The direction is cut off the key and passed on as a flag, because it would not be valid
    // inside a function argument.
    if (t_[key_end - 1].IsWord("DESC") || t_[key_end - 1].IsWord("ASC")) {
      *descending = t_[key_end - 1].IsWord("DESC");
      --key_end;
    }
    if (SplitCommas(k + 5, key_end).size() != 1) NotKnown("WITHIN GROUP ordered by more than one key");
    *key = Expr(k + 5, key_end);
    *at = group_close;
    // The aggregates behind these calls are registered without window support, so this is refused
    // here, before SQLite gets to see it.
    if (after(group_close + 1, "OVER")) NotKnown("WITHIN GROUP ... OVER (as an analytic function)");
    return true;
  };

  if (function.IsWord("LISTAGG")) {
    const auto parts = args();
    if (parts.empty() || parts.size() > 2) throw Untranslatable("ORA-00909: invalid number of arguments");
    if (t_[parts[0].first].IsWord("DISTINCT")) NotKnown("LISTAGG (DISTINCT ...)");
    std::string key = "NULL";
    bool descending = false;
    // The result is ignored because LISTAGG may stand without the clause: the key then stays NULL,
    // all rows tie, and they are joined in order of arrival.
    within_group(&key, &descending);
    const std::string separator = parts.size() == 2 ? Expr(parts[1].first, parts[1].second) : "''";
    return "oracle_listagg(" + Expr(parts[0].first, parts[0].second) + ", " + separator + ", " + key +
           ", " + (descending ? "1" : "0") + ")";
  }
  if (function.IsWord("PERCENTILE_CONT") || function.IsWord("PERCENTILE_DISC")) {
    const auto parts = args();
    if (parts.size() != 1) throw Untranslatable("ORA-00909: invalid number of arguments");
    std::string key;
    bool descending = false;
    // A percentile has no meaning without an order, so here a missing clause is an error. The
    // fraction, key and direction are written in the order in which the aggregate's step reads
    // them.
    if (!within_group(&key, &descending)) throw Untranslatable("ORA-30491: missing ORDER BY clause");
    return "oracle_" + std::string(function.IsWord("PERCENTILE_CONT") ? "percentile_cont" : "percentile_disc") +
           "(" + Expr(parts[0].first, parts[0].second) + ", " + key + ", " + (descending ? "1" : "0") + ")";
  }
  if (function.IsWord("JSON_OBJECT") || function.IsWord("JSON_OBJECTAGG")) {
    std::string pairs;
    for (auto [b, e] : args()) {
      // [KEY] name VALUE expression [NULL ON NULL]
      if (e - b >= 3 && t_[e - 1].IsWord("NULL") && t_[e - 2].IsWord("ON")) {
        if (t_[e - 3].IsWord("ABSENT")) NotKnown("ABSENT ON NULL");
        if (t_[e - 3].IsWord("NULL")) e -= 3;
      }
      if (t_[b].IsWord("KEY")) ++b;
      // Name and value become two neighbouring arguments: KEY 'a' VALUE x gives 'a', x. Both sides
      // of VALUE must hold at least one token.
      const size_t value = FindWord(b, e, "VALUE");
      if (value == e || value == b || value + 1 == e) NotKnown("this JSON_OBJECT entry (KEY name VALUE expression is known)");
      pairs += (pairs.empty() ? "" : ", ") + Expr(b, value) + ", " + Expr(value + 1, e);
    }
    if (function.IsWord("JSON_OBJECTAGG") && pairs.find(", ") == std::string::npos) {
      throw Untranslatable("ORA-00909: invalid number of arguments");
    }
    return std::string(function.IsWord("JSON_OBJECT") ? "json_object(" : "json_group_object(") + pairs + ")";
  }
  if (function.IsWord("SYS_CONTEXT") || function.IsWord("USERENV")) {
    const auto parts = args();
    // USERENV with one argument is the short form of SYS_CONTEXT for the USERENV namespace. A
    // third argument of SYS_CONTEXT is accepted but not used.
    if (function.IsWord("USERENV") && parts.size() == 1) {
      return UserenvValue("'USERENV'", Expr(parts[0].first, parts[0].second));
    }
    if (parts.size() < 2 || parts.size() > 3) throw Untranslatable("ORA-00909: invalid number of arguments");
    return UserenvValue(Expr(parts[0].first, parts[0].second), Expr(parts[1].first, parts[1].second));
  }
  if (function.IsWord("EXTRACT")) {
    // The smallest form has a field, FROM and one token of expression, which puts close four
    // places after open. The field is passed on as an upper-case text for oracle_extract to
    // interpret.
    if (close - open < 4 || !t_[open + 2].IsWord("FROM")) throw Untranslatable("ORA-00907: missing right parenthesis");
    return "oracle_extract(" + QuoteText(Upper(t_[open + 1].text)) + ", " + Expr(open + 3, close) + ")";
  }
  if (function.IsWord("CAST")) {
    const size_t as = FindWord(open + 1, close, "AS");
    if (as == close || as + 1 == close) throw Untranslatable("ORA-00905: missing keyword");
    const std::string value = Expr(open + 1, as);
    const Token& type = t_[as + 1];
    // SQLite has no date type and its CAST would turn the text into a number, so the conversion
    // functions stand in for it.
    if (type.IsWord("DATE")) return "to_date(" + value + ")";
    if (type.IsWord("TIMESTAMP")) return "to_timestamp(" + value + ")";
    if (IsOneOf(type, {"VARCHAR2", "VARCHAR", "CHAR", "NVARCHAR2", "NCHAR", "CLOB", "NCLOB"})) {
      return "CAST(" + value + " AS TEXT)";
    }
    // SQLite's cast to INTEGER cuts off the fraction, while Oracle rounds: 2.7 has to become 3,
    // hence the round inside.
    if (IsOneOf(type, {"INTEGER", "INT", "SMALLINT"})) return "CAST(round(" + value + ") AS INTEGER)";
    if (IsOneOf(type, {"NUMBER", "DECIMAL", "NUMERIC", "FLOAT", "BINARY_DOUBLE", "BINARY_FLOAT"})) {
      if (as + 3 < close && t_[as + 2].IsSymbol("(")) {
        const auto precision = SplitCommas(as + 3, Close(as + 2));
        // NUMBER(10,2) has scale 2 and becomes round(value, 2); NUMBER(10) has none, so 0 is taken
        // and the value becomes a rounded integer.
        const std::string scale = precision.size() == 2 ? Tokens(precision[1].first, precision[1].second) : "0";
        return scale == "0" ? "CAST(round(" + value + ") AS INTEGER)" : "round(" + value + ", " + scale + ")";
      }
      return "CAST(" + value + " AS NUMERIC)";
    }
    NotKnown("CAST to " + Upper(type.text));
  }
  if (function.IsWord("TRIM")) {
    // TRIM([LEADING|TRAILING|BOTH] [character] FROM text)
    const size_t from = FindWord(open + 1, close, "FROM");
    // Without FROM this is the one-argument form, which SQLite knows under the same name.
    if (from == close) return "trim(" + Expr(open + 1, close) + ")";
    size_t b = open + 1;
    const std::string name = t_[b].IsWord("LEADING") ? "ltrim" : t_[b].IsWord("TRAILING") ? "rtrim" : "trim";
    if (t_[b].IsWord("LEADING") || t_[b].IsWord("TRAILING") || t_[b].IsWord("BOTH")) ++b;
    // The character comes first in Oracle and last in SQLite, so TRIM(LEADING 'x' FROM t) becomes
    // ltrim(t, 'x'). If nothing stands before FROM, a space is trimmed.
    const std::string character = b == from ? "' '" : Expr(b, from);
    return name + "(" + Expr(from + 1, close) + ", " + character + ")";
  }
  if (function.IsWord("ROUND") || function.IsWord("TRUNC")) {
    const auto parts = args();
    // Only the first argument decides. ROUND and TRUNC of anything not known as a date go on to
    // the plain call below and so remain functions on numbers.
    if (!parts.empty() && IsDateTerm(parts[0].first, parts[0].second)) {
      return std::string(function.IsWord("ROUND") ? "oracle_round_date(" : "oracle_trunc_date(") +
             Expr(open + 1, close) + ")";
    }
  }
  // Here only the arguments are translated, so SQLite or the lab must know the function under its
  // Oracle name. Passing the whole list to Expr keeps forms such as count(DISTINCT x) and count(*)
  // intact.
  return Word(function) + "(" + (empty ? std::string() : Expr(open + 1, close)) + ")";
}

}  // namespace internal
}  // namespace agenthost
