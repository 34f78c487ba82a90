/*
 * Checks the error replies call by call, comparing what a recording writer saw with the expected
 * list. PackErrorReply is tried directly for its order of calls, its cut and its handling of a
 * pending system error, then through the two functions that put a source name or a database text
 * between brackets. The pending system error is outside state that the code reads, so every test
 * sets it before the call under test.
 */
#include "queries/error_reply.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "testing/expected_replies.h"
#include "testing/gbk.h"
#include "testing/ledger.h"
#include "testing/memory_writer.h"
#include "testing/pending_error.h"
#include "testing/scripted_database.h"

namespace dovin {
namespace {

using testing::Gbk;
using Calls = std::vector<std::string>;

TEST(PackErrorReply, ResetsTheWriterAndPacksOneRow) {
  testing::MemoryWriter writer;
  // A field and a row from an unfinished result, which the error reply has to discard.
  writer.AddField("old", 'S', 10, 0);
  writer.AddString("row");

  testing::SetPendingSystemError(0);
  EXPECT_EQ(PackErrorReply(&writer, "0123456789", "checked", 42), -1);

  const Calls expected = {"AddField(old,S,10,0)",
                          "AddString(row)",
                          "Reset",
                          "AddField(error_no,I,255,4)",
                          "AddField(error_info,S,255,4)",
                          "AddField(assert,S,255,4)",
                          "AddInteger(42)",
                          "AddString(0123456789)",
                          "AddString(checked)"};
  EXPECT_EQ(writer.calls(), expected);
  // calls() keeps the whole history, but Reset dropped the old table, so just the error table with
  // its single row is left.
  ASSERT_EQ(writer.tables().size(), 1u);
  EXPECT_EQ(writer.tables()[0].rows.size(), 1u);
}

// A null text is packed as an empty string, and a null assertion is passed on without harm to the
// reply.
TEST(PackErrorReply, WithoutAnyTextPacksEmptyErrorText) {
  testing::MemoryWriter writer;
  testing::SetPendingSystemError(0);
  PackErrorReply(&writer, nullptr, nullptr, -1);
  EXPECT_EQ(writer.calls(), testing::GeneralErrorReply(""));
}

TEST(PackErrorReply, CutsTheCallersTextAt255Bytes) {
  testing::MemoryWriter writer;
  // The 254 letters leave one byte of the 255, and the next character needs two. It is dropped
  // whole, so the text ends at 254 bytes instead of with half a character.
  const std::string text = std::string(254, 'x') + Gbk(u8"中文");
  testing::SetPendingSystemError(0);
  PackErrorReply(&writer, text.c_str(), nullptr, -1);
  EXPECT_EQ(writer.calls(), testing::GeneralErrorReply(std::string(254, 'x')));
}

// The pending code replaces the caller's, and its message leads the text,
// whether it was pending before the call or left by the writer's own calls.
struct PendingCase {
  const char* name;
  size_t raised_by_call;  // 1 for Reset, 4 for the last AddField; 0: before the call
};

void PrintTo(const PendingCase& c, std::ostream* out) { *out << c.name; }

class PendingErrorTest : public ::testing::TestWithParam<PendingCase> {};

TEST_P(PendingErrorTest, SystemCodeAndMessageTakeTheLead) {
  const PendingCase& c = GetParam();
  testing::MemoryWriter writer;
  // Raises the error once the count of recorded calls reaches the case's number. With 4, that is
  // Reset and three AddField calls, the last moment before the error is read. With 0 the hook
  // never fires, as a call has been recorded by the time it runs.
  writer.OnCall([&](const std::string&) {
    if (writer.calls().size() == c.raised_by_call) {
      testing::SetPendingSystemError(testing::kSampleSystemError);
    }
  });

  // The cases that raise the error later start from 0, so it can come from the hook alone.
  testing::SetPendingSystemError(c.raised_by_call == 0 ? testing::kSampleSystemError : 0);
  EXPECT_EQ(PackErrorReply(&writer, "mine", nullptr, -1), -1);

  const int code = testing::kSampleSystemError;
  // The system's code replaces the caller's -1, and "mine" follows the message directly, without a
  // separator.
  EXPECT_EQ(writer.calls(), testing::GeneralErrorReply(testing::SystemMessage(code) + "mine", code));
}

INSTANTIATE_TEST_SUITE_P(Raised, PendingErrorTest,
                         ::testing::Values(PendingCase{"BeforeTheCall", 0},
                                           PendingCase{"ByReset", 1},
                                           PendingCase{"ByTheLastAddField", 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConnectionUnavailable, NamesTheDataSource) {
  // An empty name keeps the sentence whole, with nothing between the brackets.
  for (const std::string name : {"ora1", ""}) {
    testing::MemoryWriter writer;
    testing::SetPendingSystemError(0);
    EXPECT_EQ(PackConnectionUnavailable(&writer, name.c_str()), -1);
    EXPECT_EQ(writer.calls(),
              testing::GeneralErrorReply(Gbk(u8"系统忙(数据库连接[") + name + Gbk(u8"]无法获取)")))
        << name;
  }
}

TEST(ConnectionUnavailable, LongNameIsCutWithinTheBound) {
  testing::MemoryWriter writer;
  const std::string name(300, 'n');
  testing::SetPendingSystemError(0);
  PackConnectionUnavailable(&writer, name.c_str());
  const std::string head = Gbk(u8"系统忙(数据库连接[");
  // The head takes 18 bytes in GBK, eight characters of two bytes and two brackets of one, so 237
  // of the 300 letters fit. The closing bracket and the words after it are cut off.
  EXPECT_EQ(writer.calls(), testing::GeneralErrorReply(head + std::string(255 - head.size(), 'n')));
}

// An error_text of nullopt means that the database has no text to offer, as opposed to an empty
// one.
struct StatementCase {
  const char* name;
  std::optional<std::string> error_text;
  std::string between_brackets;
};

void PrintTo(const StatementCase& c, std::ostream* out) { *out << c.name; }

class StatementFailedTest : public ::testing::TestWithParam<StatementCase> {};

TEST_P(StatementFailedTest, CarriesTheConnectionsErrorText) {
  const StatementCase& c = GetParam();
  testing::Ledger ledger;
  testing::ScriptedDatabase database;
  database.SetErrorText(c.error_text);
  testing::ScriptedConnection connection(&database, &ledger);
  testing::MemoryWriter writer;

  testing::SetPendingSystemError(0);
  EXPECT_EQ(PackStatementFailed(&writer, &connection), -1);

  EXPECT_EQ(writer.calls(),
            testing::GeneralErrorReply(Gbk(u8"执行SQL语句失败[") + c.between_brackets + "]"));
  // The connection is merely borrowed for its error text, so the test still has to give it back.
  connection.Release();
  EXPECT_TRUE(ledger.Balanced());
}

// EmptyText and NoText expect the same reply, because joining the parts skips a null one just as
// it does an empty one.
INSTANTIATE_TEST_SUITE_P(Texts, StatementFailedTest,
                         ::testing::Values(StatementCase{"DatabaseText",
                                                         "ORA-00942: table or view does not exist",
                                                         "ORA-00942: table or view does not exist"},
                                           StatementCase{"EmptyText", "", ""},
                                           StatementCase{"NoText", std::nullopt, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dovin
