// The statement and its query blocks: set operators, select lists and their
// Oracle headings, FROM lists with (+) joins, ROWNUM and FETCH limits.

#include <algorithm>
#include <cctype>
#include <charconv>

#include "agenthost/oracle_sql/internal/rewriter.h"

namespace agenthost {
namespace internal {

namespace {

// Query cuts a compound at these words. EXCEPT passes through under its own name, while MINUS has
// to be respelled there because SQLite lacks it.
bool IsSetOperator(const Token& token) {
  return token.IsWord("UNION") || token.IsWord("INTERSECT") || token.IsWord("MINUS") ||
         token.IsWord("EXCEPT");
}

// The constructor compares this with the number of parentheses still open before it pushes
// another, so 200 levels pass and the 201st is refused.
const size_t kMostNesting = 200;

// Succeeds only when the whole token is an integer that fits a long long: "10" gives 10, but "1.5"
// stops at the dot and fails. A failed parse may already have written to *value, so callers must
// use the number only after true.
bool ParseCount(const Token& token, long long* value) {
  if (token.kind != TokenKind::kNumber) return false;
  const auto [end, failure] =
      std::from_chars(token.text.data(), token.text.data() + token.text.size(), *value);
  return failure == std::errc() && end == token.text.data() + token.text.size();
}

}  // namespace

// Always throws, and callers lean on that: the code after a call reads tokens or values that the
// preceding test found wanting, with no return of its own.
void NotKnown(const std::string& construct) {
  throw Untranslatable("ORA-00933: SQL command not properly ended: the lab does not know " +
                       construct);
}

// Doubles any quote inside the name so that it can't end the identifier early: a"b becomes "a""b".
std::string QuoteName(std::string_view name) {
  std::string quoted = "\"";
  for (char c : name) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

// The string literal's counterpart of QuoteName: it's becomes 'it''s'.
std::string QuoteText(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    quoted += c;
    if (c == '\'') quoted += '\'';
  }
  return quoted + "'";
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  // The detour through unsigned char is needed because toupper is undefined for negative values,
  // which a plain char above 127 may hold.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// Pairs the parentheses once, in both directions, so that match_ leads from either one to its
// partner. The scanning loops jump over a nested group this way, and they can rely on balanced
// input because anything unbalanced throws here, before any rewriting starts.
Rewriter::Rewriter(std::string_view sql, std::vector<Token> tokens)
    : sql_(sql), t_(std::move(tokens)), match_(t_.size(), 0), skip_(t_.size(), false) {
  std::vector<size_t> open;
  for (size_t i = 0; i < t_.size(); ++i) {
    if (t_[i].IsSymbol("(")) {
      // The rewriting descends once per parenthesis.
      if (open.size() == kMostNesting) NotKnown("parentheses nested deeper than 200");
      open.push_back(i);
    } else if (t_[i].IsSymbol(")")) {
      if (open.empty()) throw Untranslatable("ORA-00933: SQL command not properly ended");
      match_[open.back()] = i;
      match_[i] = open.back();
      open.pop_back();
    }
  }
  if (!open.empty()) throw Untranslatable("ORA-00907: missing right parenthesis");
}

// Chooses the treatment by the leading words. Queries go to Query, data and table statements to
// Tokens with any trailing query split off, known Oracle statements without a counterpart to
// NotKnown, and whatever remains is returned exactly as it was written. The order matters: ALTER
// SYSTEM and ALTER TABLE must be taken out before the general refusal of ALTER.
std::string Rewriter::Statement() {
  size_t end = t_.size();
  if (end > 0 && t_[end - 1].IsSymbol(";")) --end;  // as SQL*Plus users end a line
  if (end == 0) return std::string(sql_);
  const Token& first = t_[0];
  if (first.IsWord("SELECT") || first.IsWord("WITH") || first.IsSymbol("(")) return Query(0, end);
  if (first.IsWord("ALTER") && end > 1 && t_[1].IsWord("SYSTEM")) return KillSession(2, end);
  // A trigger's body is PL/SQL in Oracle: only SQLite's own is known here.
  const size_t trigger = end > 2 && (t_[1].IsWord("TEMP") || t_[1].IsWord("TEMPORARY")) ? 2 : 1;
  if (first.IsWord("CREATE") && end > trigger && t_[trigger].IsWord("TRIGGER")) return std::string(sql_);
  const bool alter_table = first.IsWord("ALTER") && end > 1 && t_[1].IsWord("TABLE");
  if (first.IsWord("INSERT") || first.IsWord("UPDATE") || first.IsWord("DELETE") ||
      first.IsWord("CREATE") || first.IsWord("DROP") || alter_table) {
    // A query at depth 0 (INSERT ... SELECT, CREATE ... AS SELECT) is a query.
    for (size_t i = 1; i < end; ++i) {
      if (t_[i].IsSymbol("(")) {
        // A parenthesised subquery doesn't start the trailing query. In INSERT INTO t (a) SELECT b
        // FROM u the column list is jumped over and the split falls at SELECT; in UPDATE t SET a =
        // (SELECT ...) there is no split at all.
        i = Close(i);
      } else if (t_[i].IsWord("SELECT") || t_[i].IsWord("WITH")) {
        return Tokens(0, i) + " " + Query(i, end);
      }
    }
    return Tokens(0, end);
  }
  if (first.IsWord("ALTER")) NotKnown("ALTER " + (end > 1 ? Upper(t_[1].text) : std::string()));
  if (first.IsWord("MERGE")) NotKnown("MERGE");
  // BEGIN is also SQLite's word for opening a transaction, so it counts as PL/SQL only when some
  // other word follows. A lone BEGIN falls through and is returned as written.
  if (first.IsWord("DECLARE") || (first.IsWord("BEGIN") && end > 1 && !t_[1].IsWord("TRANSACTION") &&
                                  !t_[1].IsWord("IMMEDIATE") && !t_[1].IsWord("EXCLUSIVE") &&
                                  !t_[1].IsWord("DEFERRED"))) {
    NotKnown("PL/SQL blocks");
  }
  if (first.IsWord("GRANT") || first.IsWord("REVOKE") || first.IsWord("TRUNCATE") ||
      first.IsWord("EXEC") || first.IsWord("EXECUTE") || first.IsWord("CALL")) {
    NotKnown(Upper(first.text));
  }
  return std::string(sql_);  // SQLite's own statement
}

// Turns the command into an insert of the two parsed numbers into lab_kill_session. The range
// starts after ALTER SYSTEM. The trailing options are checked for spelling but have no effect on
// the insert.
std::string Rewriter::KillSession(size_t begin, size_t end) {
  if (end - begin < 3 || !(t_[begin].IsWord("KILL") || t_[begin].IsWord("DISCONNECT")) ||
      !t_[begin + 1].IsWord("SESSION")) {
    NotKnown("ALTER SYSTEM " + (begin < end ? Upper(t_[begin].text) : std::string()));
  }
  const Token& target = t_[begin + 2];
  for (size_t i = begin + 3; i < end; ++i) {
    if (!t_[i].IsWord("IMMEDIATE") && !t_[i].IsWord("POST_TRANSACTION") && !t_[i].IsWord("NOREPLAY")) {
      throw Untranslatable("ORA-00933: SQL command not properly ended");
    }
  }
  // 'sid,serial#' or 'sid,serial#,@instance'
  long long numbers[2];
  std::string_view text = target.text;
  bool valid = target.kind == TokenKind::kString;
  // Reads sid and serial# with blanks allowed around each, and demands a comma after the first.
  // For '12, 345,@1' the first round leaves " 345,@1", the second leaves ",@1". The loop stops at
  // the first failure, so numbers[1] is read below only when both rounds succeeded.
  for (int k = 0; valid && k < 2; ++k) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    const auto [stop, failure] = std::from_chars(text.data(), text.data() + text.size(), numbers[k]);
    valid = failure == std::errc();
    text.remove_prefix(stop - text.data());
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (k == 0) valid = valid && !text.empty() && text.front() == ',';
    if (k == 0 && valid) text.remove_prefix(1);
  }
  // Instance 1 is the only one accepted; another instance number or any other remainder gives the
  // same error as a malformed ID.
  if (valid && !text.empty()) valid = text == ",@1" || text == ", @1";
  if (!valid) throw Untranslatable("ORA-00026: missing or invalid session ID");
  instance_command_ = true;
  return "INSERT INTO lab_kill_session (sid, \"serial#\") VALUES (" + std::to_string(numbers[0]) +
         ", " + std::to_string(numbers[1]) + ")";
}

// Finds the word at the range's own depth, passing over parenthesised groups. Returning end for
// "absent" lets callers take the std::min of several searches to find the nearest clause, and
// compare with end to learn whether there is one.
size_t Rewriter::FindWord(size_t begin, size_t end, std::string_view word) const {
  for (size_t i = begin; i < end; ++i) {
    if (t_[i].IsSymbol("(")) {
      i = Close(i);
    } else if (t_[i].IsWord(word)) {
      return i;
    }
  }
  return end;
}

// Yields half-open token ranges, so a, f(b, c) gives two parts, not three. There is at least one
// part, and an empty one throws; callers may therefore read the first and last token of a part
// without checking. An empty range is refused in the same way.
std::vector<std::pair<size_t, size_t>> Rewriter::SplitCommas(size_t begin, size_t end) const {
  std::vector<std::pair<size_t, size_t>> parts;
  size_t start = begin;
  for (size_t i = begin; i < end; ++i) {
    if (t_[i].IsSymbol("(")) {
      i = Close(i);
    } else if (t_[i].IsSymbol(",")) {
      parts.emplace_back(start, i);
      start = i + 1;
    }
  }
  parts.emplace_back(start, end);
  for (const auto& [b, e] : parts) {
    if (b == e) throw Untranslatable("ORA-00936: missing expression");
  }
  return parts;
}

// Cuts a condition into conjuncts that can be sorted separately into row limits, joins and
// filters. Each BETWEEN claims the next AND as its own: in a BETWEEN 1 AND 5 AND b = 2 the first
// AND lowers the counter to zero and only the second splits.
std::vector<std::pair<size_t, size_t>> Rewriter::SplitAnd(size_t begin, size_t end) const {
  std::vector<std::pair<size_t, size_t>> parts;
  size_t start = begin;
  int betweens = 0;
  for (size_t i = begin; i < end; ++i) {
    if (t_[i].IsSymbol("(")) {
      i = Close(i);
    } else if (t_[i].IsWord("OR")) {
      return {{begin, end}};  // AND binds closer than OR: one condition
    } else if (t_[i].IsWord("BETWEEN")) {
      ++betweens;
    } else if (t_[i].IsWord("AND")) {
      if (betweens > 0) {
        --betweens;
      } else {
        parts.emplace_back(start, i);
        start = i + 1;
      }
    }
  }
  parts.emplace_back(start, end);
  for (const auto& [b, e] : parts) {
    if (b == e) throw Untranslatable("ORA-00936: missing expression");
  }
  return parts;
}

// Rewrites a complete query and calls itself for each WITH body and parenthesised member. The
// limits of ROWNUM, FETCH and OFFSET are gathered as numbers while the text grows, and written
// last, because SQLite takes LIMIT only at the end, after ORDER BY.
std::string Rewriter::Query(size_t begin, size_t end) {
  if (begin == end) throw Untranslatable("ORA-00936: missing expression");
  std::string text;
  if (t_[begin].IsWord("WITH")) {
    text = "WITH ";
    size_t at = begin + 1;
    if (at < end && t_[at].IsWord("RECURSIVE")) {  // SQLite's word; Oracle needs none
      text += "RECURSIVE ";
      ++at;
    }
    for (;;) {
      // Guarantees that a token follows the name, since the column list test below reads it
      // without a check of its own.
      if (at + 2 >= end) throw Untranslatable("ORA-00928: missing SELECT keyword");
      text += Word(t_[at]);
      ++at;
      if (t_[at].IsSymbol("(")) {
        text += " " + Tokens(at, Close(at) + 1);
        at = Close(at) + 1;
      }
      if (at + 1 >= end || !t_[at].IsWord("AS") || !t_[at + 1].IsSymbol("(")) {
        throw Untranslatable("ORA-00905: missing keyword");
      }
      const size_t close = Close(at + 1);
      text += " AS (" + Query(at + 2, close) + ")";
      at = close + 1;
      if (at < end && t_[at].IsSymbol(",")) {
        text += ", ";
        ++at;
        continue;
      }
      break;
    }
    return text + " " + Query(at, end);
  }

  // The members between the set operators; the last holds the ORDER BY and
  // the row limits of the whole query.
  std::vector<std::pair<size_t, size_t>> members;
  std::vector<size_t> operators;
  size_t start = begin;
  for (size_t i = begin; i < end; ++i) {
    if (t_[i].IsSymbol("(")) {
      i = Close(i);
    } else if (IsSetOperator(t_[i])) {
      members.emplace_back(start, i);
      operators.push_back(i);
      start = i + 1;
      // ALL belongs to the operator, not to the next member. It is stepped over here and found
      // again through the operator's index when the text is written.
      if (start < end && t_[start].IsWord("ALL")) ++start;
    }
  }
  size_t tail = end;
  for (const char* word : {"ORDER", "OFFSET", "FETCH", "FOR"}) {
    // The search starts at the last member, so these words in an earlier member stay in its range.
    // An ORDER BY inside OVER (...) is out of reach, being in parentheses.
    tail = std::min(tail, FindWord(start, end, word));
  }
  members.emplace_back(start, tail);

  const bool compound = members.size() > 1;
  long long limit = -1;
  for (size_t m = 0; m < members.size(); ++m) {
    const auto [b, e] = members[m];
    // Besides rejecting an empty member, this keeps the read of the token after the operator in
    // range: a statement ending in UNION has an empty last member and throws here first.
    if (b == e) throw Untranslatable("ORA-00928: missing SELECT keyword");
    if (m > 0) {
      const size_t op = operators[m - 1];
      text += t_[op].IsWord("MINUS") ? " EXCEPT " : " " + Upper(t_[op].text) + " ";
      if (t_[op + 1].IsWord("ALL")) text += "ALL ";
    }
    if (t_[b].IsSymbol("(")) {
      if (Close(b) != e - 1) throw Untranslatable("ORA-00933: SQL command not properly ended");
      // SQLite doesn't accept a parenthesised query as a member of a compound, so it becomes the
      // source of a plain SELECT.
      text += "SELECT * FROM (" + Query(b + 1, e - 1) + ")";
    } else if (t_[b].IsWord("SELECT")) {
      // A lone block must know of a following ORDER BY, since its ROWNUM limit then has to act
      // before the sort. In a compound the ORDER BY sorts the combined rows, and each member's
      // limit is enclosed below anyway.
      Block block = SelectBlock(b, e, !compound && tail < end && t_[tail].IsWord("ORDER"));
      // A LIMIT written directly in a member would be a syntax error or apply to the whole
      // compound. A member with ROWNUM <= 3 therefore becomes SELECT * FROM (... LIMIT 3 OFFSET
      // 0), and the outer limit stays unset.
      if (block.limit >= 0 && compound) {
        text += "SELECT * FROM (" + block.text + " LIMIT " + std::to_string(block.limit) + " OFFSET 0)";
      } else {
        text += block.text;
        limit = block.limit;
      }
    } else {
      throw Untranslatable("ORA-00928: missing SELECT keyword");
    }
  }

  // ORDER BY ..., OFFSET n ROWS, FETCH FIRST|NEXT n ROWS ONLY, FOR UPDATE
  long long offset = -1;
  long long fetch = -1;
  size_t at = tail;
  while (at < end) {
    if (t_[at].IsWord("ORDER")) {
      if (at + 1 >= end || !t_[at + 1].IsWord("BY")) {
        if (at + 1 < end && t_[at + 1].IsWord("SIBLINGS")) NotKnown("ORDER SIBLINGS BY");
        throw Untranslatable("ORA-00924: missing BY keyword");
      }
      size_t stop = end;
      for (const char* word : {"OFFSET", "FETCH", "FOR"}) stop = std::min(stop, FindWord(at + 2, end, word));
      text += " ORDER BY " + Expr(at + 2, stop);
      at = stop;
    } else if (t_[at].IsWord("OFFSET")) {
      if (at + 2 >= end || !ParseCount(t_[at + 1], &offset) ||
          !(t_[at + 2].IsWord("ROW") || t_[at + 2].IsWord("ROWS"))) {
        NotKnown("this OFFSET clause (OFFSET n ROWS is known)");
      }
      at += 3;
    } else if (t_[at].IsWord("FETCH")) {
      // FETCH FIRST|NEXT [n] ROW|ROWS ONLY
      size_t k = at + 1;
      if (k < end && (t_[k].IsWord("FIRST") || t_[k].IsWord("NEXT"))) ++k;
      // Without a number FETCH means one row, as in FETCH FIRST ROW ONLY.
      fetch = 1;
      if (k < end && t_[k].kind == TokenKind::kNumber) {
        if (!ParseCount(t_[k], &fetch)) NotKnown("a fraction of rows in FETCH");
        ++k;
      }
      if (k < end && t_[k].IsWord("PERCENT")) NotKnown("FETCH ... PERCENT");
      // Requiring a token after ROW or ROWS makes the two reads of it below valid.
      if (!(k + 1 < end && (t_[k].IsWord("ROW") || t_[k].IsWord("ROWS")))) {
        NotKnown("this FETCH clause (FETCH FIRST n ROWS ONLY is known)");
      }
      if (t_[k + 1].IsWord("WITH")) NotKnown("FETCH ... WITH TIES");
      if (!t_[k + 1].IsWord("ONLY")) NotKnown("this FETCH clause (FETCH FIRST n ROWS ONLY is known)");
      at = k + 2;
    } else if (t_[at].IsWord("FOR") && at + 1 < end && t_[at + 1].IsWord("UPDATE")) {
      break;  // the lab keeps no row locks: FOR UPDATE [OF ...] [NOWAIT|WAIT n|SKIP LOCKED]
    } else {
      throw Untranslatable("ORA-00933: SQL command not properly ended");
    }
  }
  // By now limit holds only a ROWNUM limit that can still be written at the end of the query; one
  // that had to act before a sort was moved into a subquery and reset to -1.
  if (limit >= 0 && (fetch >= 0 || offset >= 0)) NotKnown("ROWNUM and FETCH or OFFSET in one query");
  if (fetch >= 0) limit = fetch;
  // SQLite has no OFFSET without LIMIT, and a negative LIMIT means no bound: OFFSET 5 ROWS alone
  // becomes LIMIT -1 OFFSET 5.
  if (limit >= 0 || offset >= 0) text += " LIMIT " + std::to_string(limit >= 0 ? limit : -1);
  if (offset >= 0) text += " OFFSET " + std::to_string(offset);
  return text;
}

// Rewrites one SELECT without its ORDER BY. A ROWNUM limit is either built into the text or handed
// back in block.limit for Query to place. The caller sets ordered when a sort follows.
Rewriter::Block Rewriter::SelectBlock(size_t begin, size_t end, bool ordered) {
  Block block;
  // A select without FROM is SQLite's, for the lab's walls to judge.
  const size_t from = FindWord(begin + 1, end, "FROM");
  const size_t clauses = from < end ? from : begin + 1;
  for (const char* word : {"CONNECT", "START"}) {
    if (FindWord(clauses, end, word) != end) NotKnown("CONNECT BY and START WITH (hierarchical queries)");
  }
  for (const char* word : {"PIVOT", "UNPIVOT", "MODEL", "MATCH_RECOGNIZE"}) {
    if (FindWord(clauses, end, word) != end) NotKnown(word);
  }
  const size_t where = FindWord(clauses, end, "WHERE");
  // GROUP and HAVING are taken together because HAVING may stand alone. Each absent clause sits at
  // end, so the minimums below close the select list, FROM and WHERE at whichever clause really
  // comes next.
  const size_t group = std::min(FindWord(clauses, end, "GROUP"), FindWord(clauses, end, "HAVING"));
  const size_t from_end = std::min(where, group);
  const size_t where_end = group;
  const size_t items_end = from < end ? from : from_end;

  std::string text = "SELECT ";
  size_t items = begin + 1;
  // UNIQUE is Oracle's synonym, which SQLite lacks; both are written as DISTINCT. ALL is the
  // default and is dropped.
  const bool distinct = items < from && (t_[items].IsWord("DISTINCT") || t_[items].IsWord("UNIQUE"));
  if (distinct) {
    text += "DISTINCT ";
    ++items;
  } else if (items < from && t_[items].IsWord("ALL")) {
    ++items;
  }
  // Stays raised while the items are rewritten, and a subquery inside an item raises it once more.
  // FROM, WHERE and GROUP BY of this block are rewritten after it is lowered.
  ++select_list_depth_;
  bool first = true;
  for (const auto& [b, e] : SplitCommas(items, items_end)) {
    text += (first ? "" : ", ") + SelectItem(b, e);
    first = false;
  }
  --select_list_depth_;
  // These are the cases where a LIMIT at the end would count the wrong rows. SELECT COUNT(*) FROM
  // t WHERE ROWNUM <= 5 must count at most five rows; LIMIT 5 at the end would merely cap the
  // single result row and leave the full count in it.
  const bool limit_first = ordered || group < end || distinct || HasAggregate(items, items_end);
  if (from < end) {
    text += " FROM " + FromAndWhere(from + 1, from_end, where < end ? where + 1 : end, where_end,
                                    limit_first, &block.limit);
  } else if (where < end) {
    if (where + 1 == where_end) throw Untranslatable("ORA-00936: missing expression");
    text += " WHERE " + Expr(where + 1, where_end);
  }
  if (group < end) text += " " + Expr(group, end);
  block.text = std::move(text);
  return block;
}

// Gives each expression an explicit AS, so the result carries Oracle's heading: ename comes back
// as ENAME. Stars are passed on without one, since they stand for several columns.
std::string Rewriter::SelectItem(size_t begin, size_t end) {
  if (end - begin == 1 && t_[begin].IsSymbol("*")) return "*";
  if (end - begin >= 3 && t_[end - 1].IsSymbol("*") && t_[end - 2].IsSymbol(".")) {
    return Tokens(begin, end);
  }
  std::string heading;
  size_t expr_end = end;
  const Token& last = t_[end - 1];
  const bool named = last.kind == TokenKind::kWord || last.kind == TokenKind::kQuotedName;
  if (named && end - begin >= 2 && t_[end - 2].IsWord("AS")) {
    heading = last.kind == TokenKind::kWord ? Upper(last.text) : last.text;
    // An alias without AS is recognised by what precedes it: in a b the first word ends an
    // operand, so b is the alias, while in a + b the plus sign doesn't. END and NULL are excluded
    // because they can close the expression itself.
    expr_end = end - 2;
  } else if (named && end - begin >= 2 && IsOperandEnd(end - 2) && !t_[end - 2].IsSymbol(".") &&
             !last.IsWord("END") && !last.IsWord("NULL")) {
    heading = last.kind == TokenKind::kWord ? Upper(last.text) : last.text;
    expr_end = end - 1;
  } else {
    // A column takes its own name; any other expression its text.
    bool column = true;
    // Checks for names and dots in alternation. With an odd number of tokens that is a column, and
    // s.t.c is headed C; anything else is headed by its text.
    for (size_t i = begin; i < end; ++i) {
      const bool name_expected = (i - begin) % 2 == 0;
      const Token& token = t_[i];
      const bool is_name = token.kind == TokenKind::kWord || token.kind == TokenKind::kQuotedName;
      if (name_expected ? !is_name : !token.IsSymbol(".")) column = false;
    }
    if (column && (end - begin) % 2 == 1) {
      heading = last.kind == TokenKind::kWord ? Upper(last.text) : last.text;
    } else {
      heading = Heading(begin, end);
    }
  }
  // Catches an item such as AS x, where the alias leaves no expression.
  if (expr_end == begin) throw Untranslatable("ORA-00936: missing expression");
  return Expr(begin, expr_end) + " AS " + QuoteName(heading);
}

// Oracle heads an expression's column with its text, in upper case outside
// quotes and without blanks.
std::string Rewriter::Heading(size_t begin, size_t end) const {
  std::string heading;
  // Works on the source text, not the tokens, so quoted parts keep their exact spelling: count( *
  // ) gives COUNT(*), and 'a b' keeps its blank.
  const std::string_view span = sql_.substr(t_[begin].begin, t_[end - 1].end - t_[begin].begin);
  char quote = 0;
  for (char c : span) {
    if (quote != 0) {
      heading += c;
      // A doubled quote closes and at once reopens the quoted state, so 'it''s' comes through
      // whole.
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
      heading += c;
    } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
      heading += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  return heading;
}

// Recognises a bare comparison of ROWNUM with an integer and turns it into a row count. ROWNUM < 5
// gives 4, and so does 5 > ROWNUM. ROWNUM = 2 gives 0: the first candidate row is number 1, fails,
// and the number never advances. The value -2 marks a condition that holds for every row, such as
// ROWNUM > 0, and is distinct from the callers' -1 for no limit. *limit is set only when the
// result is true.
bool Rewriter::IsRownumLimit(size_t begin, size_t end, long long* limit) const {
  if (end - begin != 3) return false;
  long long n;
  std::string op;
  if (t_[begin].IsWord("ROWNUM") && ParseCount(t_[begin + 2], &n)) {
    op = t_[begin + 1].text;
  } else if (t_[begin + 2].IsWord("ROWNUM") && ParseCount(t_[begin], &n)) {
    op = t_[begin + 1].text;  // n op ROWNUM: turn it round
    if (op == "<") op = ">"; else if (op == ">") op = "<";
    else if (op == "<=") op = ">="; else if (op == ">=") op = "<=";
  } else {
    return false;
  }
  // ROWNUM counts the rows that passed: it never skips one.
  if (op == "<=") *limit = std::max(0LL, n);
  else if (op == "<") *limit = std::max(0LL, n - 1);
  else if (op == "=") *limit = n == 1 ? 1 : 0;
  else if (op == ">") *limit = n < 1 ? -2 : 0;
  else if (op == ">=") *limit = n <= 1 ? -2 : 0;
  else return false;
  return true;
}

// Looks at every depth, so the SUM in NVL(SUM(x), 0) is found. A call followed by OVER is analytic
// and doesn't collapse rows, so it doesn't count.
bool Rewriter::HasAggregate(size_t begin, size_t end) const {
  for (size_t i = begin; i + 1 < end; ++i) {
    const Token& token = t_[i];
    if (!t_[i + 1].IsSymbol("(")) continue;
    const size_t close = Close(i + 1);
    const bool analytic = close + 1 < t_.size() && t_[close + 1].IsWord("OVER");
    for (const char* name : {"COUNT", "SUM", "AVG", "MIN", "MAX", "MEDIAN", "LISTAGG", "STDDEV",
                             "VARIANCE", "PERCENTILE_CONT", "PERCENTILE_DISC", "JSON_OBJECTAGG"}) {
      if (token.IsWord(name) && !analytic) return true;
    }
  }
  return false;
}

// Sorts the conjuncts of WHERE into row limits, conditions of outer joins and plain filters, then
// builds FROM from the result. A limit is left in *limit for the caller unless limit_first makes
// it part of the FROM text.
std::string Rewriter::FromAndWhere(size_t from_begin, size_t from_end, size_t where_begin,
                                   size_t where_end, bool limit_first, long long* limit) {
  std::vector<FromItem> items;
  for (const auto& [b, e] : SplitCommas(from_begin, from_end)) items.push_back(FromEntry(b, e));

  std::vector<std::string> conditions;
  std::vector<std::vector<std::string>> joins(items.size());
  const bool has_where = where_begin < where_end;
  // Both bounds are also equal when there is no WHERE and no later clause, so the preceding token
  // decides whether the condition is really missing.
  if (where_begin == where_end && where_begin > 0 && t_[where_begin - 1].IsWord("WHERE")) {
    throw Untranslatable("ORA-00936: missing expression");
  }
  const auto conjuncts = has_where ? SplitAnd(where_begin, where_end)
                                   : std::vector<std::pair<size_t, size_t>>{};
  for (const auto& [b, e] : conjuncts) {
    long long n;
    if (IsRownumLimit(b, e, &n)) {
      // Several limits combine to the smallest: ROWNUM <= 10 AND ROWNUM < 4 leaves 3. A condition
      // that is true for every row is dropped.
      if (n != -2) *limit = *limit < 0 ? n : std::min(*limit, n);
      continue;
    }
    // The table marked with (+) in this condition, if any.
    size_t optional = items.size();
    bool has_or = false;
    for (size_t i = b; i < e; ++i) {
      if (t_[i].IsSymbol("(") && !IsOuterMark(i)) {
        i = Close(i);
        continue;
      }
      if (t_[i].IsWord("OR") || t_[i].IsWord("IN")) has_or = true;
      if (t_[i].IsWord("ROWNUM")) NotKnown("ROWNUM in this condition (ROWNUM <, <= or = 1 alone is known)");
      if (!IsOuterMark(i)) continue;
      // In d.deptno(+) the tokens before the mark are the column, the dot and the qualifier, at i
      // - 1, i - 2 and i - 3. The qualifier is needed to tell which FROM entry is optional.
      if (i < 3 || !t_[i - 2].IsSymbol(".")) {
        NotKnown("(+) on a column without its table's name");
      }
      const std::string qualifier = t_[i - 3].kind == TokenKind::kWord ? Upper(t_[i - 3].text) : t_[i - 3].text;
      size_t found = items.size();
      for (size_t k = 0; k < items.size(); ++k) {
        if (items[k].alias == qualifier) found = k;
      }
      if (found == items.size()) {
        throw Untranslatable("ORA-00904: \"" + qualifier + "\": invalid identifier");
      }
      if (optional != items.size() && optional != found) {
        throw Untranslatable("ORA-01468: a predicate may reference only one outer-joined table");
      }
      optional = found;
      // Flags the three tokens of the mark, "(", "+" and ")", before the condition is handed to
      // Expr below.
      skip_[i] = skip_[i + 1] = skip_[i + 2] = true;
    }
    if (optional == items.size()) {
      conditions.push_back(Expr(b, e));
    } else {
      if (has_or) {
        throw Untranslatable("ORA-01719: outer join operator (+) not allowed in operand of OR or IN");
      }
      // A marked condition must go into ON, not WHERE. From e.deptno = d.deptno(+) comes a LEFT
      // JOIN of D; even a comparison with a constant, d.loc(+) = 'X', belongs there, since in
      // WHERE it would discard the rows that found no partner.
      joins[optional].push_back(Expr(b, e));
    }
  }

  std::string text;
  bool first = true;
  // Unmarked tables come first, separated by commas, and the optional ones follow as LEFT JOINs.
  // SQLite joins from left to right, so an ON condition can refer to all the unmarked tables
  // regardless of their place in the original list.
  for (size_t k = 0; k < items.size(); ++k) {
    if (!joins[k].empty()) continue;
    text += (first ? "" : ", ") + items[k].text;
    first = false;
  }
  if (first) throw Untranslatable("ORA-01416: two tables cannot be outer-joined to each other");
  for (size_t k = 0; k < items.size(); ++k) {
    if (joins[k].empty()) continue;
    text += " LEFT JOIN " + items[k].text + " ON ";
    for (size_t c = 0; c < joins[k].size(); ++c) text += (c > 0 ? " AND " : "") + joins[k][c];
  }
  std::string where;
  if (!conditions.empty()) {
    where = " WHERE ";
    // No parentheses are needed around the conditions: SplitAnd delivers one with a bare OR only
    // as the whole WHERE, so nothing is joined to it.
    for (size_t c = 0; c < conditions.size(); ++c) where += (c > 0 ? " AND " : "") + conditions[c];
  }
  if (!limit_first || *limit < 0) return text + where;
  // ROWNUM counts the rows before they are grouped or sorted. SQLite never
  // merges a subquery with an OFFSET into its query, whose sort would then
  // pick the rows.
  if (items.size() != 1) NotKnown("ROWNUM with grouping or ORDER BY over more than one table");
  // The filters go inside with the limit because ROWNUM counts only rows that passed them. The
  // alias is repeated outside so the remaining clauses can still name the table. Resetting *limit
  // afterwards keeps Query from writing a second LIMIT.
  const std::string limited = "(SELECT * FROM " + items[0].body + where + " LIMIT " +
                              std::to_string(*limit) + " OFFSET 0)" +
                              (items[0].alias.empty() ? "" : " " + QuoteName(items[0].alias));
  *limit = -1;
  return limited;
}

// Describes one entry of the FROM list in two forms: body is the source alone, text adds the alias
// for use in a join. A chain with JOIN is kept as a single entry without an alias.
Rewriter::FromItem Rewriter::FromEntry(size_t begin, size_t end) {
  FromItem item{std::string(), std::string(), std::string(), begin, end};
  size_t body_end = end;
  const Token& last = t_[end - 1];
  const bool named = last.kind == TokenKind::kWord || last.kind == TokenKind::kQuotedName;
  // An alias follows a name or a parenthesis, never a dot or a join's words.
  bool has_join = false;
  for (size_t i = begin; i < end; ++i) {
    if (t_[i].IsSymbol("(")) i = Close(i);
    else if (t_[i].IsWord("JOIN")) has_join = true;
  }
  // The dot test keeps scott.emp from being read as a table with alias EMP; the name after a dot
  // is part of the table's own.
  if (!has_join && named && end - begin >= 2 && !t_[end - 2].IsSymbol(".")) {
    item.alias = last.kind == TokenKind::kWord ? Upper(last.text) : last.text;
    body_end = end - 1;
    if (t_[end - 2].IsWord("AS")) --body_end;
  }
  std::string body;
  if (t_[begin].IsWord("TABLE") && begin + 1 < body_end && t_[begin + 1].IsSymbol("(") &&
      Close(begin + 1) == body_end - 1) {
    body = CollectionTable(begin + 2, body_end - 1);
  } else if (t_[begin].IsSymbol("(") && Close(begin) == body_end - 1 && begin + 1 < body_end &&
             (t_[begin + 1].IsWord("SELECT") || t_[begin + 1].IsWord("WITH"))) {
    body = "(" + Query(begin + 1, body_end - 1) + ")";
  } else {
    // In emp@remote the link's name has just been taken for an alias, but only that one token was
    // cut off, so the @ is still in the body and is found.
    if (t_[body_end - 1].IsSymbol("@") || (body_end >= 2 && t_[body_end - 2].IsSymbol("@"))) {
      throw Untranslatable("ORA-02019: connection description for remote database not found");
    }
    for (size_t i = begin; i < body_end; ++i) {
      if (t_[i].IsSymbol("@")) {
        throw Untranslatable("ORA-02019: connection description for remote database not found");
      }
    }
    body = Tokens(begin, body_end);
    // A table without an alias answers to its own name, so that emp.deptno(+) can be matched with
    // its entry.
    if (item.alias.empty() && !has_join) {
      const Token& name = t_[body_end - 1];
      item.alias = name.kind == TokenKind::kWord ? Upper(name.text) : name.text;
    }
  }
  item.body = body;
  // A name derived from the table isn't written out, only an alias given in the source; body_end
  // equals end when none was cut off.
  item.text = item.alias.empty() || body_end == end ? body : body + " " + QuoteName(item.alias);
  return item;
}

// TABLE(sys.ODCIVARCHAR2LIST(a, b, ...)): one row per element, in a column
// named COLUMN_VALUE.
std::string Rewriter::CollectionTable(size_t begin, size_t end) {
  // The range lies inside TABLE's parentheses. An owner prefix is optional, so
  // sys.ODCINUMBERLIST(1, 2) and ODCINUMBERLIST(1, 2) are treated alike.
  size_t at = begin;
  if (at + 1 < end && (t_[at].IsWord("SYS") || t_[at].IsWord("PUBLIC")) && t_[at + 1].IsSymbol(".")) {
    at += 2;
  }
  const bool known = at + 1 < end &&
                     (t_[at].IsWord("ODCIVARCHAR2LIST") || t_[at].IsWord("ODCINUMBERLIST")) &&
                     t_[at + 1].IsSymbol("(") && Close(at + 1) == end - 1;
  if (!known) NotKnown("this TABLE() collection (sys.ODCIVARCHAR2LIST and sys.ODCINUMBERLIST are known)");
  // An empty collection has to yield no rows, yet SplitCommas refuses an empty range and VALUES
  // needs at least one row. WHERE 0 keeps the column's name and returns nothing.
  if (at + 2 == end - 1) return "(SELECT NULL AS COLUMN_VALUE WHERE 0)";
  std::string rows;
  for (const auto& [b, e] : SplitCommas(at + 2, end - 1)) {
    rows += (rows.empty() ? "(" : ", (") + Expr(b, e) + ")";
  }
  // SQLite names the first column of VALUES column1, hence the renaming. ODCINUMBERLIST(1, 2)
  // becomes VALUES (1), (2), one row per element.
  return "(SELECT column1 AS COLUMN_VALUE FROM (VALUES " + rows + "))";
}

}  // namespace internal
}  // namespace agenthost
