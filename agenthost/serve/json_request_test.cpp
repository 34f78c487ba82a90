/*
 * Compares what the JSON and query readers produce with record sets that BuildRequest makes from
 * typed parameters, so the tests cover the conversion and not the layout of a request. Refusals
 * are compared by their whole message, which makes the wording part of what is checked.
 */
#include "agenthost/serve/json_request.h"

#include <gtest/gtest.h>

#include "agenthost/records/request_builder.h"

namespace agenthost {
namespace {

// EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a function
// that returns one.
RecordSet Expected(const std::vector<RequestParameter>& parameters) {
  RecordSet request;
  std::string error;
  EXPECT_TRUE(BuildRequest(parameters, &request, &error)) << error;
  return request;
}

TEST(JsonRequestTest, IntegersStayIntegersAndStringsBecomeGbk) {
  RecordSet request;
  std::string error;
  ASSERT_TRUE(RequestFromJson(
      R"({"sid": 41, "serial#": -2147483648, "sql": "select '\u6267\u884c'", "version": "9"})",
      &request, &error))
      << error;
  EXPECT_EQ(request, Expected({{"sid", Value::Integer(41)},
                               {"serial#", Value::Integer(-2147483648)},
                               {"sql", Value::Text("select '\xd6\xb4\xd0\xd0'")},
                               {"version", Value::Text("9")}}));
  ASSERT_TRUE(RequestFromJson(" \n", &request, &error));
  EXPECT_EQ(request, Expected({}));
}

TEST(JsonRequestTest, RefusesWhatCannotBeSentNamingTheCause) {
  // The two integers lie one step outside the 32-bit range on either side. The last case passes
  // the JSON checks and is refused by BuildRequest, whose message comes through unchanged and
  // shows that "sid" and "SID" count as one name.
  const struct {
    std::string body, error;
  } cases[] = {
      {"{\"sid\": 41", "the body is not JSON"},
      {"[41]", "the body must be a JSON object of parameters"},
      {"\"sid\"", "the body must be a JSON object of parameters"},
      {R"({"sid": 2147483648})", "parameter 'sid' is out of the range of a 32-bit integer"},
      {R"({"sid": -2147483649})", "parameter 'sid' is out of the range of a 32-bit integer"},
      {R"({"sid": 4.5})", "parameter 'sid' must be an integer or a string, not number"},
      {R"({"sid": true})", "parameter 'sid' must be an integer or a string, not boolean"},
      {R"({"sid": null})", "parameter 'sid' must be an integer or a string, not null"},
      {R"({"sid": [1]})", "parameter 'sid' must be an integer or a string, not array"},
      {R"({"sql": "\ud83d\ude00"})", "parameter 'sql' holds a character that GBK cannot hold"},
      {R"({"": 1})", "parameter name '' is empty or not text that GBK can hold"},
      {R"({"sid": 1, "SID": 2})", "parameter 'SID' given twice"},
  };
  for (const auto& c : cases) {
    // Fresh for each case, so that no message of an earlier one can pass for this one's.
    RecordSet request;
    std::string error;
    EXPECT_FALSE(RequestFromJson(c.body, &request, &error)) << c.body;
    EXPECT_EQ(error, c.error) << c.body;
  }
}

TEST(JsonRequestTest, QueryValuesAreReadAsOnTheCommandLine) {
  RecordSet request;
  std::string error;
  ASSERT_TRUE(RequestFromQuery({{"version", "9"}, {"data_source", "ora19"}}, &request, &error));
  RecordSet expected;
  RequestParameter version, source;
  ASSERT_TRUE(ParseParameter("version=9", &version, &error));
  ASSERT_TRUE(ParseParameter("data_source=ora19", &source, &error));
  // The multimap sorts by name, so data_source comes before version although the query lists them
  // the other way round.
  EXPECT_EQ(request, Expected({source, version})) << "in the query's order of names";
  EXPECT_FALSE(RequestFromQuery({{"a=b", "c"}}, &request, &error));
  EXPECT_EQ(error, "parameter name 'a=b' holds '='");
}

}  // namespace
}  // namespace agenthost
