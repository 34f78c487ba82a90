#ifndef AGENTHOST_ORACLE_SQL_INTERNAL_REWRITER_H_
#define AGENTHOST_ORACLE_SQL_INTERNAL_REWRITER_H_

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "agenthost/oracle_sql/tokenizer.h"

namespace agenthost {
namespace internal {

// What the translator cannot translate, as the Oracle error text a user gets.
class Untranslatable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws Untranslatable for a construct that the lab does not know.
[[noreturn]] void NotKnown(const std::string& construct);

// Rewrites the tokens of one Oracle statement into SQLite text. Ranges are
// token indices [begin, end). Throws Untranslatable.
class Rewriter {
 public:
  Rewriter(std::string_view sql, std::vector<Token> tokens);

  std::string Statement();
  // Whether the statement was an Oracle command that the lab's machinery
  // carries out.
  bool instance_command() const { return instance_command_; }

 private:
  struct FromItem {
    std::string text;
    std::string body;   // the text without its alias
    std::string alias;  // upper case
    size_t begin, end;
  };
  struct Block {
    std::string text;
    long long limit = -1;  // from ROWNUM, or -1
  };

  // Queries (query_rewriter.cpp).
  std::string Query(size_t begin, size_t end);
  // ordered: the query sorts this block's rows, after its ROWNUM limit.
  Block SelectBlock(size_t begin, size_t end, bool ordered);
  std::string SelectItem(size_t begin, size_t end);
  // limit_first: the ROWNUM limit applies to the rows of FROM and WHERE
  // before they are grouped or sorted, and is taken into the FROM text.
  std::string FromAndWhere(size_t from_begin, size_t from_end, size_t where_begin,
                           size_t where_end, bool limit_first, long long* limit);
  bool HasAggregate(size_t begin, size_t end) const;
  FromItem FromEntry(size_t begin, size_t end);
  std::string CollectionTable(size_t begin, size_t end);
  std::string Heading(size_t begin, size_t end) const;
  std::string KillSession(size_t begin, size_t end);
  // Parts of a range split at depth-0 commas, or at the conjunctions AND.
  std::vector<std::pair<size_t, size_t>> SplitCommas(size_t begin, size_t end) const;
  std::vector<std::pair<size_t, size_t>> SplitAnd(size_t begin, size_t end) const;
  // The first depth-0 index in [begin, end) of the word, or end.
  size_t FindWord(size_t begin, size_t end, std::string_view word) const;
  bool IsRownumLimit(size_t begin, size_t end, long long* limit) const;

  // Expressions (expression_rewriter.cpp).
  std::string Expr(size_t begin, size_t end);
  std::string Chain(size_t begin, size_t end);
  std::string Tokens(size_t begin, size_t end);
  // A call of the function named at name; *at goes to its last token.
  std::string Call(size_t name, size_t* at);
  std::string Interval(size_t* at);
  std::string Word(const Token& token) const;
  bool IsDateTerm(size_t begin, size_t end) const;
  // Whether the word at at is part of a dotted name.
  bool IsQualified(size_t at) const;
  bool IsOperandEnd(size_t at) const;
  bool IsBoundary(size_t at) const;
  bool IsOuterMark(size_t at) const;
  // The index of the closing parenthesis of the one at open.
  size_t Close(size_t open) const { return match_[open]; }

  std::string_view sql_;
  std::vector<Token> t_;
  std::vector<size_t> match_;
  std::vector<bool> skip_;   // tokens dropped on output: the (+) marks taken
  int select_list_depth_ = 0;  // > 0 while a select list is written
  bool instance_command_ = false;
};

std::string QuoteName(std::string_view name);
std::string QuoteText(std::string_view text);
std::string Upper(std::string_view text);

}  // namespace internal
}  // namespace agenthost

#endif  // AGENTHOST_ORACLE_SQL_INTERNAL_REWRITER_H_
