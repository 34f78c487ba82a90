/*
 * Translates in two steps, tokens first and then the rewriter, which gets the original text too
 * because tokens carry byte offsets into it.
 */
#include "agenthost/oracle_sql/translator.h"

#include <vector>

#include "agenthost/oracle_sql/internal/rewriter.h"
#include "agenthost/oracle_sql/tokenizer.h"

namespace agenthost {

bool TranslateOracleSql(std::string_view oracle_sql, Translation* translation, std::string* error) {
  std::vector<Token> tokens;
  if (!Tokenize(oracle_sql, &tokens, error)) return false;
  try {
    internal::Rewriter rewriter(oracle_sql, std::move(tokens));
    // Untranslatable thrown here leaves *translation unchanged; the catch turns it into *error and
    // false.
    translation->sql = rewriter.Statement();
    translation->instance_command = rewriter.instance_command();
  } catch (const internal::Untranslatable& untranslatable) {
    *error = untranslatable.what();
    return false;
  }
  return true;
}

}  // namespace agenthost
