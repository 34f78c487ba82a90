/*
 * Checks the tokenizer through tables of statements and expected spellings. Spelled flattens the
 * tokens, or the error, into one string, so accepted and refused statements share the same Case
 * and the same comparison. Token offsets are not part of the spelling.
 */
#include "agenthost/oracle_sql/tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace agenthost {
namespace {

// Each token as kind:text, the kinds by their first letter.
std::string Spelled(const std::string& sql) {
  std::vector<Token> tokens;
  std::string error;
  if (!Tokenize(sql, &tokens, &error)) return "error " + error;
  std::string out;
  for (const Token& token : tokens) {
    // Indexed by the enum's value, so the letters must keep the order of TokenKind, and a new kind
    // needs its letter here. Y is a symbol, as S is taken by strings; the bind :1 spells B::1, its
    // own colon after the separator.
    const char* kind = "WQSNHYB";
    out += (out.empty() ? "" : " ") + std::string(1, kind[static_cast<int>(token.kind)]) + ":" + token.text;
  }
  return out;
}

// The second field holds the expected spelling, or "error " and the message for a refused
// statement.
struct Case {
  const char* sql;
  const char* tokens;
};

TEST(TokenizerTest, SplitsOracleTextIntoTokens) {
  const Case cases[] = {
      {"select sid, serial# from v$session", "W:select W:sid Y:, W:serial# W:from W:v$session"},
      {"'it''s' || q'[a 'quoted' ]' || Q'{x}'", "S:it's Y:|| S:a 'quoted'  Y:|| S:x"},
      {"n'text' nq'<y>'", "S:text S:y"},
      {"\"Mixed Case\".\"col\"", "Q:Mixed Case Y:. Q:col"},
      {"a -- to the end\n+ b /* and\n here */ - c", "W:a Y:+ W:b Y:- W:c"},
      {"select /*+ rule */ 1", "W:select N:1"},
      {"1.5 .5 2e3 10 1.e-2", "N:1.5 N:.5 N:2e3 N:10 N:1.e-2"},
      {"a<=b a<>b a!=b a^=b a||b", "W:a Y:<= W:b W:a Y:<> W:b W:a Y:!= W:b W:a Y:^= W:b W:a Y:|| W:b"},
      {"x.a(+)", "W:x Y:. W:a Y:( Y:+ Y:)"},
      {"where id = :1 and name = :who", "W:where W:id Y:= B::1 W:and W:name Y:= B::who"},
      {"x'0100' xy", "H:x'0100' W:xy"},
      {"名字 = '中文'", "W:名字 Y:= S:中文"},
  };
  // EXPECT lets the remaining cases run after a mismatch, and the statement printed tells which
  // one failed.
  for (const Case& c : cases) EXPECT_EQ(Spelled(c.sql), c.tokens) << c.sql;
}

TEST(TokenizerTest, RefusesWhatIsLeftOpenAsOracleDoes) {
  const Case cases[] = {
      {"select 'open", "error ORA-01756: quoted string not properly terminated"},
      {"select q'[open]", "error ORA-01756: quoted string not properly terminated"},
      {"select \"open", "error ORA-01740: missing double quote in identifier"},
      {"select \"\" from t", "error ORA-01741: illegal zero-length identifier"},
      {"select 1 /* open", "error ORA-01742: comment not properly terminated"},
      {"select a ? b", "error ORA-00911: invalid character"},
  };
  for (const Case& c : cases) EXPECT_EQ(Spelled(c.sql), c.tokens) << c.sql;
}

}  // namespace
}  // namespace agenthost
