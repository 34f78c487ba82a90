/*
 * Checks the path from a typed "name=value" argument to a typed parameter, and from parameters to
 * a one-row request. The first two tests run tables of arguments through ParseParameter, one for
 * accepted input and one for the exact error lines. The last hands ready parameters straight to
 * BuildRequest, so it does not depend on the parsing.
 */
#include "agenthost/records/request_builder.h"

#include <gtest/gtest.h>

namespace agenthost {
namespace {

TEST(RequestBuilderTest, WholeNumbersAreIntegersAndAllElseGbkText) {
  // 2147483648 is one past the largest 32-bit integer and stays a text, as does " 12" with its
  // leading space, while 007 loses its zeros and becomes 7. The name ends at the first '=', so
  // "a=b" survives within the SQL.
  const struct {
    const char* argument;
    const char* name;
    Value value;
  } cases[] = {
      {"sid=12", "sid", Value::Integer(12)},
      {"version=-1", "version", Value::Integer(-1)},
      {"timeout=2147483648", "timeout", Value::Text("2147483648")},
      {"serial#=007", "serial#", Value::Integer(7)},
      {"data_source=", "data_source", Value::Text("")},
      {"sql=select a=b from t", "sql", Value::Text("select a=b from t")},
      {u8"sql=select '中文' from dual", "sql", Value::Text("select '\xd6\xd0\xce\xc4' from dual")},
      {"error_pathinfo= 12", "error_pathinfo", Value::Text(" 12")},
  };
  for (const auto& c : cases) {
    RequestParameter parameter;
    std::string error;
    ASSERT_TRUE(ParseParameter(c.argument, &parameter, &error)) << c.argument << ": " << error;
    EXPECT_EQ(parameter.name, c.name);
    EXPECT_EQ(parameter.value, c.value) << c.argument;
  }
}

TEST(RequestBuilderTest, MalformedParametersAreRefusedInOneLine) {
  const struct {
    const char* argument;
    const char* error;
  } cases[] = {
      {"sid", "malformed parameter 'sid': expected name=value"},
      {"=12", "malformed parameter '=12': expected name=value"},
      {"sql=\xf0\x9f\x98\x80", "value of parameter 'sql' is not UTF-8 text that GBK can hold"},
  };
  for (const auto& c : cases) {
    RequestParameter parameter;
    std::string error;
    EXPECT_FALSE(ParseParameter(c.argument, &parameter, &error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(RequestBuilderTest, BuildsOneRowAndRefusesANameGivenTwice) {
  RecordSet request;
  std::string error;
  // Longer than 255, so the field's width must follow the text and come out as 300.
  const std::string long_sql(300, 'x');
  ASSERT_TRUE(BuildRequest({{"sid", Value::Integer(12)}, {"sql", Value::Text(long_sql)}}, &request,
                           &error));
  ASSERT_EQ(request.datasets.size(), 1u);
  EXPECT_EQ(request.datasets[0].fields,
            (std::vector<Field>{{"sid", 'I', 255, 4}, {"sql", 'S', 300, 4}}));
  EXPECT_EQ(request.datasets[0].RowCount(), 1u);

  // Names that differ only in case count as the same; the error quotes the second spelling.
  EXPECT_FALSE(
      BuildRequest({{"sid", Value::Integer(1)}, {"SID", Value::Integer(2)}}, &request, &error));
  EXPECT_EQ(error, "parameter 'SID' given twice");
}

}  // namespace
}  // namespace agenthost
