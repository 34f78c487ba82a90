/*
 * Drives the ledger through handouts and checks both what each give-back answers and the exact
 * lines that Problems lists afterwards. Tickets count up from 0 within each test's own ledger, so
 * the numbers in the expected lines follow the order of booking.
 */
#include "agenthost/boundary/object_ledger.h"

#include <gtest/gtest.h>

namespace agenthost {
namespace {

TEST(ObjectLedgerTest, EachObjectMustComeBackExactlyOnceInItsOwnWay) {
  ObjectLedger ledger;
  Handout kept = Handout::Booked(&ledger, "connection", GiveBack::kRelease);
  Handout twice = Handout::Booked(&ledger, "result set", GiveBack::kDestroy);
  Handout once = Handout::Booked(&ledger, "answer", GiveBack::kRelease);
  Handout wrong = Handout::Booked(&ledger, "reader", GiveBack::kRelease);

  EXPECT_TRUE(twice.GiveBack(GiveBack::kDestroy)) << "the first give-back is acted on";
  EXPECT_FALSE(twice.GiveBack(GiveBack::kDestroy));
  EXPECT_TRUE(once.GiveBack(GiveBack::kRelease));
  EXPECT_FALSE(wrong.GiveBack(GiveBack::kDestroy));

  // Lines come in ticket order. Answer #2 is missing because it balanced, and reader #3 has two
  // lines because its wrong give-back is not counted as a return.
  EXPECT_EQ(ledger.Problems(),
            (std::vector<std::string>{"connection #0 given back 0 times with Release",
                                      "result set #1 given back 2 times with Destroy",
                                      "reader #3 given back 0 times with Release",
                                      "reader #3 given back with Destroy instead of Release"}));
  EXPECT_EQ(ledger.ObtainedCount("answer"), 1);
  // Both give-backs count, though only the first was acted on.
  EXPECT_EQ(ledger.ReturnedCount("result set"), 2);
}

TEST(ObjectLedgerTest, AMessageIsTakenOverBySyncCallOrReleasedUnsent) {
  ObjectLedger ledger;
  Handout sent = Handout::Booked(&ledger, "message", GiveBack::kSyncCall);
  Handout unsent = Handout::Booked(&ledger, "message", GiveBack::kSyncCall);
  EXPECT_TRUE(sent.GiveBack(GiveBack::kSyncCall));
  EXPECT_TRUE(unsent.GiveBack(GiveBack::kRelease));
  EXPECT_TRUE(ledger.Balanced());
  // Release is also accepted for a message, so this is a second valid return. The line names only
  // the booked way, hence 2 times with SyncCall.
  sent.GiveBack(GiveBack::kRelease);
  EXPECT_EQ(ledger.Problems(),
            std::vector<std::string>{"message #0 given back 2 times with SyncCall"});
}

TEST(ObjectLedgerTest, BorrowedObjectsAreNeverGivenBack) {
  ObjectLedger ledger;
  Handout reply = Handout::Borrowed(&ledger, "reply writer");
  EXPECT_TRUE(ledger.Balanced());
  EXPECT_FALSE(reply.GiveBack(GiveBack::kRelease));
  // The lent object shares the ledger, so its misuse is reported there under its own role.
  reply.Lend("reader of ToReader").GiveBack(GiveBack::kDestroy);
  EXPECT_EQ(ledger.Problems(),
            (std::vector<std::string>{
                "reply writer: given back with Release, though only borrowed",
                "reader of ToReader: given back with Destroy, though only borrowed"}));
}

}  // namespace
}  // namespace agenthost
