/*
 * Checks both directions of the converter, texts longer than its buffer, the reported position of
 * a bad byte and the lossy form.
 */
#include "agenthost/text/gbk_converter.h"

#include <gtest/gtest.h>

namespace agenthost {
namespace {

// 张伟 in both encodings, written as bytes so that no compiler setting
// changes them.
const std::string kZhangWeiUtf8 = "\xe5\xbc\xa0\xe4\xbc\x9f";
const std::string kZhangWeiGbk = "\xd5\xc5\xce\xb0";

class GbkConverterTest : public ::testing::Test {
 protected:
  // A failed assertion here keeps the test body from running and using a null converter.
  void SetUp() override { ASSERT_NE(gbk_, nullptr); }

  // GoogleTest builds a new fixture for each test, so no test sees the state of another's
  // converter.
  std::unique_ptr<GbkConverter> gbk_ = GbkConverter::Create();
  std::string out_;
  size_t bad_ = 0;
};

TEST_F(GbkConverterTest, ConvertsBothWays) {
  ASSERT_TRUE(gbk_->ToGbk("osuser " + kZhangWeiUtf8, &out_, &bad_));
  EXPECT_EQ(out_, "osuser " + kZhangWeiGbk);
  ASSERT_TRUE(gbk_->ToUtf8("osuser " + kZhangWeiGbk, &out_, &bad_));
  EXPECT_EQ(out_, "osuser " + kZhangWeiUtf8);
  ASSERT_TRUE(gbk_->ToUtf8("", &out_, &bad_));
  EXPECT_EQ(out_, "");
}

TEST_F(GbkConverterTest, LongTextsConvertWhole) {
  std::string utf8;
  std::string gbk;
  // This makes 7000 bytes of UTF-8 and 5000 of GBK, both beyond the 1024-byte buffer of Convert,
  // so its loop has to continue after a full buffer.
  for (int i = 0; i < 1000; ++i) {
    utf8 += kZhangWeiUtf8 + "-";
    gbk += kZhangWeiGbk + "-";
  }
  ASSERT_TRUE(gbk_->ToGbk(utf8, &out_, &bad_));
  EXPECT_EQ(out_, gbk);
  ASSERT_TRUE(gbk_->ToUtf8(gbk, &out_, &bad_));
  EXPECT_EQ(out_, utf8);
}

TEST_F(GbkConverterTest, NamesTheFirstByteThatCannotBeConverted) {
  EXPECT_FALSE(gbk_->ToUtf8("ab\xff" "cd", &out_, &bad_));
  EXPECT_EQ(bad_, 2u);
  // The first character is whole at offsets 2 and 3; the lead byte left alone at 4 is the one
  // reported.
  EXPECT_FALSE(gbk_->ToUtf8("ab" + kZhangWeiGbk.substr(0, 3), &out_, &bad_));  // cut in a character
  EXPECT_EQ(bad_, 4u);
  EXPECT_FALSE(gbk_->ToGbk("x\xf0\x9f\x98\x80", &out_, &bad_));  // an emoji has no GBK form
  EXPECT_EQ(bad_, 1u);
  EXPECT_FALSE(gbk_->ToGbk("x\xc3", &out_, &bad_));  // not UTF-8
  EXPECT_EQ(bad_, 1u);
}

TEST_F(GbkConverterTest, LossyConversionKeepsEverythingElse) {
  // The text after the four bad bytes must still convert, which shows that the converter recovers.
  EXPECT_EQ(gbk_->ToGbkLossy("a\xf0\x9f\x98\x80" + kZhangWeiUtf8), "a????" + kZhangWeiGbk);
}

}  // namespace
}  // namespace agenthost
