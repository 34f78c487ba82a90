/*
 * Checks messages through the plug-in's interface, using the host-side Put and Tags where that
 * interface has no counterpart. The cases cover tags without values, conversion between kinds,
 * indexes out of bounds and the booking of a release.
 */
#include "agenthost/messages/host_message.h"

#include <gtest/gtest.h>

namespace agenthost {
namespace {

TEST(HostMessageTest, ItemGivesAnItemForAnyTagButOnlyValuesMakeATagHeld) {
  HostMessage message;
  EXPECT_EQ(message.HasItem(20), 0);
  dovin::MessageItem* item = message.Item(20);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(message.Item(20), item);
  EXPECT_EQ(message.HasItem(20), 0) << "asked for, never set";
  EXPECT_EQ(item->GetString(0), nullptr);
  EXPECT_EQ(item->GetInteger(0), 0);
  // Starts at -1 so that the check for 0 proves that GetRaw writes the length even when it has no
  // bytes to give.
  int length = -1;
  EXPECT_EQ(item->GetRaw(&length, 0), nullptr);
  EXPECT_EQ(length, 0);

  item->SetString("route");
  EXPECT_GT(message.HasItem(20), 0);
  EXPECT_EQ(message.Tags(), std::vector<int>{20});
}

TEST(HostMessageTest, ValuesReadBackByIndexAcrossKinds) {
  HostMessage message;
  dovin::MessageItem* tag10 = message.Item(10);
  // Index 3 is set first, so the item grows past indexes not yet set. Index 2 stays a gap and must
  // read as nullptr, and tag10, fetched before the growth, must still be good.
  message.At(10).Put(3, Value::Text("agenthost-subservice"));
  tag10->SetString("agenthost");
  tag10->SetInteger(508099, 1);
  EXPECT_STREQ(tag10->GetString(0), "agenthost");
  EXPECT_STREQ(tag10->GetString(1), "508099");
  EXPECT_EQ(tag10->GetString(2), nullptr);
  EXPECT_STREQ(tag10->GetString(3), "agenthost-subservice");

  dovin::MessageItem* tag7 = message.Item(7);
  tag7->SetString("-1");
  EXPECT_EQ(tag7->GetInteger(0), -1);
  // The same index changes from text to integer, so the old "-1" must no longer be read.
  tag7->SetInteger(5, 0);
  EXPECT_EQ(tag7->GetInteger(0), 5);

  dovin::MessageItem* tag8 = message.Item(8);
  // The literal is one zero byte and four letters, hence 5. The check below passes the length
  // explicitly, since a string built from the pointer alone would end at the zero.
  tag8->SetRaw("\0body", 5);
  int length = 0;
  const void* raw = tag8->GetRaw(&length, 0);
  EXPECT_EQ(std::string(static_cast<const char*>(raw), length), std::string("\0body", 5));
  // The length of 9 must be ignored, as there is nothing behind a null pointer to copy.
  tag8->SetRaw(nullptr, 9);
  EXPECT_NE(tag8->GetRaw(&length, 0), nullptr);
  EXPECT_EQ(length, 0) << "no bytes to copy make an empty value";
}

TEST(HostMessageTest, IndexesOutsideTheBoundAreIgnored) {
  HostMessage message;
  dovin::MessageItem* item = message.Item(44);
  item->SetInteger(1, -1);
  // kMaxIndex is the first index refused; the last one accepted is 63.
  item->SetInteger(1, HostMessageItem::kMaxIndex);
  // Without the bound this call would try to grow the item to two billion entries.
  item->SetInteger(1, 2000000000);
  EXPECT_EQ(message.HasItem(44), 0);
  EXPECT_EQ(item->GetInteger(-1), 0);
  EXPECT_EQ(item->GetString(2000000000), nullptr);
}

TEST(HostMessageTest, ReleaseIsBooked) {
  ObjectLedger ledger;
  // The booking leaves the ledger unbalanced until Release gives the message back.
  HostMessage answer(Handout::Booked(&ledger, "answer", GiveBack::kRelease));
  EXPECT_FALSE(ledger.Balanced());
  answer.Release();
  EXPECT_TRUE(ledger.Balanced());
}

}  // namespace
}  // namespace agenthost
