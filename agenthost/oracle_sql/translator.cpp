#include "agenthost/oracle_sql/translator.h"

#include <vector>

#include "agenthost/oracle_sql/internal/rewriter.h"
#include "agenthost/oracle_sql/tokenizer.h"

namespace agenthost {

bool TranslateOracleSql(std::string_view oracle_sql, std::string* sqlite_sql, std::string* error) {
  std::vector<Token> tokens;
  if (!Tokenize(oracle_sql, &tokens, error)) return false;
  try {
    internal::Rewriter rewriter(oracle_sql, std::move(tokens));
    *sqlite_sql = rewriter.Statement();
  } catch (const internal::Untranslatable& untranslatable) {
    *error = untranslatable.what();
    return false;
  }
  return true;
}

}  // namespace agenthost
