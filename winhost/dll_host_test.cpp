// The DLL as a Windows host sees it: loaded from beside this program with
// LoadLibraryA, reached through GetProcAddress alone, with the pending
// error set by SetLastError and its text in the process's ANSI code page.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/plugin_abi.h"
#include "host/plugin_environment.h"
#include "robustness/fault_host.h"
#include "testing/fake_host.h"
#include "testing/gbk.h"
#include "testing/memory_writer.h"
#include "testing/table_reader.h"
#include "testing/test_data_source.h"

namespace {

using dovin::testing::Gbk;

// Set by main from the command line: the ANSI code page the run is for.
UINT expected_code_page = 0;

class ArgsSection : public dovin::ConfigSection {
 public:
  const char* GetValue(const char* key) override {
    return std::strcmp(key, "default_data_source") == 0 ? "ora19" : nullptr;
  }
};

class Environment : public dovin::PluginEnvironment {
 public:
  dovin::ConfigSection* GetSection(const char* name) override {
    return std::strcmp(name, "args") == 0 ? &args_ : nullptr;
  }

 private:
  ArgsSection args_;
};

// Builds a full path in the running program's folder, so the DLL is not searched for elsewhere:
// for C:\t\a.exe the folder is C:\t\. Without a separator npos + 1 wraps to 0 and file alone
// remains.
std::string Beside(const char* file) {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string folder(path, length);
  return folder.substr(0, folder.find_last_of("\\/") + 1) + file;
}

// What FormatMessageA gives for code, asked the way the library must ask.
std::string SystemText(DWORD code) {
  char* message = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
      nullptr, code, 0x0400, reinterpret_cast<char*>(&message), 0, nullptr);
  if (message == nullptr) return std::string();
  std::string text(message, length);
  // The system allocated the message, so it is freed here, after the copy.
  LocalFree(message);
  return text;
}

std::string Repeat(const std::string& piece, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// Loads and starts the DLL once for the whole suite, so state inside the DLL carries over from one
// test to the next. The exports are kept as static pointers, valid only between SetUpTestSuite and
// TearDownTestSuite.
class LoadedDll : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    module_ = LoadLibraryA(Beside("dovin_oracle10.dll").c_str());
    ASSERT_NE(module_, nullptr) << "LoadLibraryA failed with " << GetLastError();
    on_init_ = Export<OnInitFunction>("OnInit");
    version_ = Export<GetLibVersionFunction>("GetLibVersion");
    info_of_ = Export<GetAgentFunctionInfoFunction>("GetAgentFunctionInfo");
    // The order counts: the entries are called by position, 0 to start, 1 to stop and 2 to unload.
    for (const char* name : {"OnStart", "OnStop", "OnUnload"}) {
      lifecycle_.push_back(Export<LifecycleFunction>(name));
    }
    ASSERT_NE(on_init_, nullptr);
    // Lives only until this function returns, so the DLL must have read what it needs from it by
    // then.
    Environment environment;
    on_init_(nullptr, &environment, nullptr);
    lifecycle_[0]();
  }

  static void TearDownTestSuite() {
    // After a failed load lifecycle_ is empty, and the calls below would index past its end.
    if (module_ == nullptr) return;
    // Stop and unload run while the code is still mapped; after FreeLibrary the stored pointers
    // lead nowhere.
    lifecycle_[1]();
    lifecycle_[2]();
    EXPECT_NE(FreeLibrary(module_), 0);
    module_ = nullptr;
  }

  template <typename F>
  static F Export(const char* name) {
    FARPROC symbol = GetProcAddress(module_, name);
    // A fatal assertion needs a function returning void, so a missing export is only reported here
    // and its null pointer is returned.
    EXPECT_NE(symbol, nullptr) << name;
    return reinterpret_cast<F>(reinterpret_cast<void*>(symbol));
  }

  // Finds an entry point by ordinal, the position from 0, and not by function id: mf_GetSession
  // has id 1011 and ordinal 11. The record starts zeroed, so a refused ordinal that writes nothing
  // gives a null pointer.
  static AgentFunction Function(uint32_t ordinal) {
    AgentFunctionInfo info{};
    EXPECT_EQ(info_of_(ordinal, &info), 1) << ordinal;
    return info.entry_point;
  }

  // mf_GetSession for a data source that the host cannot give, with code
  // left pending just before the call.
  static std::vector<dovin::testing::Cell> MissingConnectionRow(const std::string& data_source,
                                                                DWORD code, int32_t* result) {
    dovin::testing::FakeCallContext host;
    dovin::testing::TableReader request(
        dovin::testing::RequestTable({{"data_source", data_source}, {"version", 19}}));
    dovin::testing::MemoryWriter reply;
    AgentFunction session = Function(11);
    // Must stay directly before the call: building the host, the request and the reply or looking
    // up the function could change the last error.
    SetLastError(code);
    *result = session(&host, &request, &reply);
    // The failing path too must give back whatever it obtained from the host.
    EXPECT_TRUE(host.ledger.Balanced());
    // Guards the indexing below. The empty row returned here makes the callers stop at their check
    // for three cells.
    if (reply.tables().size() != 1 || reply.tables()[0].rows.size() != 1) {
      ADD_FAILURE() << "not one row of the general error reply";
      return {};
    }
    return reply.tables()[0].rows[0];
  }

  static HMODULE module_;
  static OnInitFunction on_init_;
  static GetLibVersionFunction version_;
  static GetAgentFunctionInfoFunction info_of_;
  static std::vector<LifecycleFunction> lifecycle_;
};

HMODULE LoadedDll::module_ = nullptr;
OnInitFunction LoadedDll::on_init_ = nullptr;
GetLibVersionFunction LoadedDll::version_ = nullptr;
GetAgentFunctionInfoFunction LoadedDll::info_of_ = nullptr;
std::vector<LifecycleFunction> LoadedDll::lifecycle_;

struct Announced {
  int32_t function_id;
  const char* caption;
};

// The position is the ordinal. The id is 1000 plus the ordinal up to 1020; the last entry, ordinal
// 21, breaks the pattern with 1999.
const Announced kAnnounced[] = {
    {1000, "mf_GetActionList"},     {1001, "mf_GetDatabase"},      {1002, "mf_GetInstance"},
    {1003, "mf_GetConnectionInfo"}, {1004, "mf_GetTablespaceInfo"}, {1005, "mf_GetDataFile"},
    {1006, "mf_GetBufferHit"},      {1007, "mf_GetDDHit"},         {1008, "mf_GetLibHit"},
    {1009, "mf_GetSGAInfo"},        {1010, "mf_GetSegmentInfo"},   {1011, "mf_GetSession"},
    {1012, "mf_GetLockDetail"},     {1013, "mf_GetLockInfo"},      {1014, "mf_GetLockObject"},
    {1015, "mf_GetCpuRatio"},       {1016, "mf_GetDLSession"},     {1017, "mf_KillSession"},
    {1018, "mf_KillLockedObject"},  {1019, "mf_CustomSqlExec"},    {1020, "mf_GetTopSqlInfo"},
    {1999, "mf_GetInfoCust"}};

TEST_F(LoadedDll, RunsInTheCodePageOfItsLocale) {
  // Without the locale Wine silently stays at 1252; that must fail here.
  EXPECT_EQ(GetACP(), expected_code_page);
  const std::string not_found = SystemText(ERROR_FILE_NOT_FOUND);
  if (expected_code_page == 936) {
    EXPECT_EQ(not_found, Gbk(u8"找不到文件。") + "\r\n");
  } else {
    // Wine's English wording is its own; what matters is plain ASCII.
    ASSERT_GT(not_found.size(), 2u);
    // The cast matters where char is signed: a byte such as 0xD5 would be negative there and pass
    // as less than 0x80.
    for (char c : not_found) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << not_found;
    // The size check above keeps size() - 2 from wrapping around.
    EXPECT_EQ(not_found.substr(not_found.size() - 2), "\r\n");
  }
}

TEST_F(LoadedDll, AnnouncesTheTwentyTwoFunctionsInTheirLayout) {
  // Checked while compiling, because a host reads these records by offset and a shifted field
  // would give it wrong pointers.
  static_assert(sizeof(AgentFunctionInfo) == 32 && offsetof(AgentFunctionInfo, caption) == 24,
                "record layout of the x64 host");
  EXPECT_STREQ(version_(), "V8.0.6.7");
  for (uint32_t i = 0; i < 22; ++i) {
    AgentFunctionInfo info;
    // The filler shows what the DLL really writes: version and reserved can be 0 below only if it
    // set them.
    std::memset(&info, 0x5A, sizeof info);
    ASSERT_EQ(info_of_(i, &info), 1) << i;
    EXPECT_EQ(info.function_id, kAnnounced[i].function_id) << i;
    EXPECT_STREQ(info.caption, kAnnounced[i].caption) << i;
    EXPECT_EQ(info.version, 0) << i;
    EXPECT_EQ(info.reserved, 0) << i;
    EXPECT_NE(info.entry_point, nullptr) << i;
  }
  // Tries the first ordinal past the end and the largest one. The filler in the first byte shows
  // that a refused call did not start filling the record.
  for (uint32_t beyond : {22u, UINT32_MAX}) {
    AgentFunctionInfo info;
    std::memset(&info, 0x5A, sizeof info);
    EXPECT_EQ(info_of_(beyond, &info), 0) << beyond;
    EXPECT_EQ(reinterpret_cast<unsigned char*>(&info)[0], 0x5A) << beyond;
  }
}

TEST_F(LoadedDll, ListsItsFunctions) {
  dovin::testing::MemoryWriter reply;
  SetLastError(0);
  // Ordinal 0 has to work with neither a host nor a request, as both are null here.
  EXPECT_EQ(Function(0)(nullptr, nullptr, &reply), 0);
  ASSERT_EQ(reply.tables().size(), 1u);
  const auto& table = reply.tables()[0];
  ASSERT_EQ(table.columns.size(), 3u);
  ASSERT_EQ(table.rows.size(), 22u);
  // The rows must come in the order of the ordinals, with the ids as decimal text.
  for (size_t i = 0; i < 22; ++i) {
    EXPECT_EQ(table.rows[i][0], std::to_string(kAnnounced[i].function_id));
    EXPECT_EQ(table.rows[i][1], std::string(kAnnounced[i].caption));
    EXPECT_EQ(table.rows[i][2], std::string("0"));
  }
}

TEST_F(LoadedDll, PendingErrorLeadsTheErrorReply) {
  const std::string caller =
      Gbk(u8"系统忙(数据库连接[") + "nowhere" + Gbk(u8"]无法获取)");
  for (DWORD code : {DWORD{0}, DWORD{ERROR_FILE_NOT_FOUND}, DWORD{ERROR_ACCESS_DENIED}}) {
    SCOPED_TRACE(code);
    int32_t result = 0;
    const auto row = MissingConnectionRow("nowhere", code, &result);
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(result, -1);
    // The first cell is the pending code, or -1 if none was pending, while the call's own result
    // is -1 in each case. For ERROR_FILE_NOT_FOUND the cell is "2" and the system's text comes
    // before the caller's; for 0 the caller's text stands alone.
    EXPECT_EQ(row[0], std::to_string(code == 0 ? -1 : static_cast<int>(code)));
    const std::string system = code == 0 ? "" : SystemText(code);
    // Without this check an empty system text would let the comparison below pass with nothing in
    // front.
    if (code != 0) {
      EXPECT_FALSE(system.empty());
    }
    EXPECT_EQ(row[1], system + caller);
  }
}

TEST_F(LoadedDll, CutAt255BytesKeepsWholeCharacters) {
  const std::string zhong = Gbk(u8"中");
  const std::string head = SystemText(ERROR_FILE_NOT_FOUND) + Gbk(u8"系统忙(数据库连接[");
  // Keeps the subtraction below from wrapping and leaves room for part of the name. The name's 150
  // characters take 300 bytes in GBK, so the cut always falls inside it and the closing words
  // never appear.
  ASSERT_LT(head.size(), 200u);
  // The name's characters start at an even and at an odd offset, so that
  // the bound falls once inside a character and once between two.
  for (const std::string lead : {"", "x"}) {
    SCOPED_TRACE("lead '" + lead + "'");
    int32_t result = 0;
    const auto row =
        MissingConnectionRow(lead + Repeat(zhong, 150), ERROR_FILE_NOT_FOUND, &result);
    ASSERT_EQ(row.size(), 3u);
    // Counts the two-byte characters that still fit. If head has 40 bytes, no lead leaves 215 and
    // gives 107 characters, 254 bytes in all; the lead "x" leaves 214 and gives 107 again, exactly
    // 255 bytes.
    const size_t whole = (255 - head.size() - lead.size()) / 2;
    EXPECT_EQ(row[1], head + lead + Repeat(zhong, whole));
    EXPECT_LE(row[1]->size(), 255u);
  }
}

// The report packs the waiters into a writer of the host's, whose Buffer()
// comes from this program's malloc and goes back through the DLL's free.
TEST_F(LoadedDll, DeadlockReportGivesBackTheHostsBuffer) {
  dovin::testing::FakeCallContext host;
  dovin::robustness::MakeHealthy(&host);
  // The DLL's default data source is the environment's, which this host lacks.
  dovin::testing::TableReader request(dovin::testing::RequestTable(
      {{"data_source", dovin::testing::kTestDefaultDataSource}}));
  dovin::testing::MemoryWriter reply;
  SetLastError(0);
  // Ordinal 16 is mf_GetDLSession.
  EXPECT_EQ(Function(16)(&host, &request, &reply), 0);
  EXPECT_TRUE(host.ledger.Balanced());
  // Shows that the report really went through a writer of the host's; otherwise the balance above
  // would say nothing about its buffer.
  ASSERT_EQ(host.pack.writers.size(), 1u);
  ASSERT_EQ(reply.tables().size(), 1u);
  EXPECT_EQ(reply.tables()[0].rows.size(), 4u);  // two deadlocks of two sessions
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // InitGoogleTest has taken its own flags out of argv by now, so two entries mean the program's
  // name and the code page.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CODE_PAGE\n", argv[0]);
    // Differs from the 1 that RUN_ALL_TESTS gives for failed tests, so a caller can tell wrong
    // usage apart.
    return 2;
  }
  // Text that is not a number gives 0, which no ANSI code page matches, so the code page test then
  // fails.
  expected_code_page = static_cast<UINT>(std::strtoul(argv[1], nullptr, 10));
  return RUN_ALL_TESTS();
}
