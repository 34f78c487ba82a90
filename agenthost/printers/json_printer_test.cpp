/*
 * Pins the exact JSON text of a call that holds a value of each kind, and the Base64 padding for
 * each remainder of the length modulo three.
 */
#include "agenthost/printers/json_printer.h"

#include <gtest/gtest.h>

namespace agenthost {
namespace {

TEST(JsonPrinterTest, EachValueAppearsAsItWasAdded) {
  RecordSet reply;
  reply.datasets.resize(1);
  Dataset& dataset = reply.datasets[0];
  dataset.name = "LOGIC_READ";
  dataset.fields = {{"error_no", 'S', 255, 4},
                    {"count", 'I', 255, 4},
                    {"info", 'S', 255, 4},
                    {"assert", 'S', 255, 4},
                    {"blob", 'R', 4, 0}};
  // 115 stays a number although its field has type S. The 0xff after the GBK character becomes
  // \xFF, whose backslash JSON then doubles.
  dataset.values = {Value::Integer(115), Value::Text("12"), Value::Text("\xd6\xd0\xff"),
                    Value::NoText(), Value::Raw("\x01\x02\x03\x04")};
  EXPECT_EQ(CallToJson(1999, -1, reply).dump(),
            R"({"function":1999,"result":-1,"datasets":[{"name":"LOGIC_READ","return_code":0,)"
            R"("fields":[{"name":"error_no","type":"S","width":255,"scale":4},)"
            R"({"name":"count","type":"I","width":255,"scale":4},)"
            R"({"name":"info","type":"S","width":255,"scale":4},)"
            R"({"name":"assert","type":"S","width":255,"scale":4},)"
            R"({"name":"blob","type":"R","width":4,"scale":0}],)"
            R"("rows":[[115,"12","中\\xFF",null,"AQIDBA=="]]}]})");
}

TEST(JsonPrinterTest, Base64PadsEveryLength) {
  EXPECT_EQ(Base64(""), "");
  EXPECT_EQ(Base64("f"), "Zg==");
  EXPECT_EQ(Base64("fo"), "Zm8=");
  EXPECT_EQ(Base64("foo"), "Zm9v");
  // The explicit length keeps the zero byte; the high bytes show that no sign bits leak into
  // neighbouring digits.
  EXPECT_EQ(Base64(std::string("\xff\0\xfe", 3)), "/wD+");
}

}  // namespace
}  // namespace agenthost
