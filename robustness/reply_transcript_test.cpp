// Every agent function's reply, result, SQL sent and printed output, on a healthy host
// and at every failure point, written out byte for byte and compared with
// the transcript kept beside this file. Every platform's build must match
// it, so their answers are the same bytes. With DOVIN_WRITE_TRANSCRIPT set
// to a path, the transcript is written there instead.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "capture/stdout_capture.h"
#include "robustness/fault_cases.h"
#include "robustness/registered_functions.h"
#include "testing/pending_error.h"

namespace dovin::robustness {
namespace {

// Printable ASCII as it is; every other byte, and the backslash, as \xNN.
std::string Escaped(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

std::string RequestKey(const FaultCase& c) {
  std::string key = std::to_string(c.function_id);
  for (const auto& p : c.request) key += " " + p.name + "=" + p.type + ":" + p.value;
  return key;
}

void Transcribe(const std::string& title, int32_t function_id,
                const std::vector<testing::Param>& params, const Fault& fault,
                std::ostream* out) {
  testing::FakeCallContext host;
  MakeHealthy(&host);
  if (fault) fault(&host);
  testing::TableReader request(testing::RequestTable(params));
  request.SetPacket("packed request");
  testing::MemoryWriter reply;
  int32_t result;
  std::string printed;
  {
    StdoutCapture capture;
    testing::SetPendingSystemError(0);
    result = RegisteredFunction(function_id)(&host, &request, &reply);
    printed = capture.Text();
  }
  *out << "== " << title << "\nresult " << result << "\n";
  for (const std::string& sent : host.database.log()) *out << "sent " << Escaped(sent) << "\n";
  for (const std::string& call : reply.calls()) *out << "  " << Escaped(call) << "\n";
  if (!printed.empty()) *out << "printed " << Escaped(printed) << "\n";
}

std::string Transcript() {
  std::ostringstream out;
  // The function list has no failure point of its own.
  Transcribe("healthy 1000", 1000, {}, nullptr, &out);
  std::set<std::string> healthy_done;
  for (const FaultCase& c : FaultCases()) {
    if (healthy_done.insert(RequestKey(c)).second) {
      Transcribe("healthy " + Escaped(RequestKey(c)), c.function_id, c.request, nullptr, &out);
    }
    Transcribe(CaseName(c), c.function_id, c.request, c.fault, &out);
  }
  return out.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(ReplyTranscript, EveryReplyIsTheKeptBytes) {
  const std::string transcript = Transcript();
  if (const char* path = std::getenv("DOVIN_WRITE_TRANSCRIPT")) {
    std::ofstream(path, std::ios::binary) << transcript;
    GTEST_SKIP() << "transcript written to " << path;
  }
  std::ifstream file(DOVIN_KEPT_TRANSCRIPT, std::ios::binary);
  ASSERT_TRUE(file) << "cannot read " << DOVIN_KEPT_TRANSCRIPT;
  const std::string kept((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());

  const std::vector<std::string> now = Lines(transcript);
  const std::vector<std::string> then = Lines(kept);
  for (size_t i = 0; i < now.size() && i < then.size(); ++i) {
    ASSERT_EQ(now[i], then[i]) << "first difference at line " << i + 1;
  }
  EXPECT_EQ(now.size(), then.size());
  EXPECT_EQ(transcript, kept);
}

}  // namespace
}  // namespace dovin::robustness
