/*
 * Runs the whole path of a request: name=value arguments become a RecordSet, which is packed,
 * opened by a PackedReader and read by a lambda in the role of a plug-in. The reader reports its
 * lookups to a ParameterReads, whose warnings are then compared in full, wording and order
 * included. A failure may therefore lie in the parser, the codec or the reader as well as in
 * ParameterReads.
 */
#include "agenthost/records/parameter_reads.h"

#include <gtest/gtest.h>

#include <functional>

#include "agenthost/records/packed_reader.h"
#include "agenthost/records/record_codec.h"
#include "agenthost/records/request_builder.h"

namespace agenthost {
namespace {

// Goes through ParseParameter, so 9 becomes an integer value and abc a text, which decides the
// warnings expected below. Names that differ only in letter case would fail in BuildRequest.
RecordSet RequestOf(const std::vector<std::string>& arguments) {
  std::vector<RequestParameter> parameters;
  for (const std::string& argument : arguments) {
    RequestParameter parameter;
    std::string error;
    EXPECT_TRUE(ParseParameter(argument, &parameter, &error)) << error;
    parameters.push_back(parameter);
  }
  RecordSet request;
  std::string error;
  EXPECT_TRUE(BuildRequest(parameters, &request, &error)) << error;
  return request;
}

// The warnings after a plug-in read the request's packed form as read does.
std::vector<std::string> WarningsAfter(const std::vector<std::string>& arguments,
                                       const std::function<void(dovin::RecordReader*)>& read) {
  const RecordSet request = RequestOf(arguments);
  // Declared before the reader, which is handed its address, so that it is destroyed after it.
  ParameterReads reads;
  std::unique_ptr<PackedReader> reader = PackedReader::Open(PackRecordSet(request));
  reader->set_reads(&reads);
  read(reader.get());
  return reads.Warnings(request);
}

using Warnings = std::vector<std::string>;

TEST(ParameterReadsTest, NamesWhatThePluginNeverReadAndWhatItDid) {
  const auto catalogue = [](dovin::RecordReader* request) {
    request->GetString("data_source");
    request->GetInteger("version");
  };
  EXPECT_EQ(WarningsAfter({"version=9", "data_source=ora19"}, catalogue), Warnings());
  // data_source is asked for but not sent; a lookup that finds nothing raises no warning.
  EXPECT_EQ(WarningsAfter({"VERSION=9"}, catalogue), Warnings()) << "any letter case";
  // The warnings come in request order, the names inside them in lookup order.
  EXPECT_EQ(WarningsAfter({"verison=9", "sid=3"}, catalogue),
            (Warnings{"parameter 'verison' was never read; the function read data_source, version",
                      "parameter 'sid' was never read; the function read data_source, version"}));
  EXPECT_EQ(WarningsAfter({"x=1"}, [](dovin::RecordReader*) {}),
            Warnings{"parameter 'x' was never read; the function read no parameter by name"});
  // Asked twice, in two ways and two letter cases: named once, as first asked.
  EXPECT_EQ(WarningsAfter({"y=1"},
                          [](dovin::RecordReader* request) {
                            // Three separate lookups are recorded, since name and way together
                            // make an entry; Warnings then folds them into the first spelling,
                            // Sid.
                            request->GetString("Sid");
                            request->GetInteger("sid");
                            request->GetInteger("Sid");
                          }),
            Warnings{"parameter 'y' was never read; the function read Sid"});
}

TEST(ParameterReadsTest, ATextReadAsAnIntegerIsNamedWithWhatTheFunctionGot) {
  const auto integer = [](dovin::RecordReader* request) { request->GetInteger("version"); };
  EXPECT_EQ(WarningsAfter({"version=abc"}, integer),
            Warnings{"parameter 'version' is the text 'abc', which the function read as the "
                     "integer 0"});
  // The argument is UTF-8, travels as GBK in the request and must be shown in UTF-8 again.
  EXPECT_EQ(WarningsAfter({u8"version=九"}, integer),
            Warnings{u8"parameter 'version' is the text '九', which the function read as the "
                     u8"integer 0"});
  EXPECT_EQ(WarningsAfter({"version=9"}, integer), Warnings()) << "an integer";
  EXPECT_EQ(WarningsAfter({"sql=abc"}, [](dovin::RecordReader* r) { r->GetString("sql"); }),
            Warnings())
      << "a text read as a text";
}

TEST(ParameterReadsTest, ReadsByIndexAndAPacketPassedOnCount) {
  EXPECT_EQ(WarningsAfter({"a=1", "b=x"},
                          [](dovin::RecordReader* request) {
                            // Neither call gives a name: positions 0 and 1 alone mark a and b as
                            // read, and no warning about kinds follows from them.
                            request->StringAt(0);
                            int length = 0;
                            request->RawAt(1, &length);
                          }),
            Warnings());
  // Forwarded whole, the request's parameters are the called service's to read.
  const auto forward = [](dovin::RecordReader* request) {
    // sql is never read itself, yet taking the packet excuses it; timeout was read here as an
    // integer, so its text x is still reported.
    request->GetInteger("timeout");
    request->PacketBuffer();
    request->PacketLength();
  };
  EXPECT_EQ(WarningsAfter({"sql=select 1", "timeout=x"}, forward),
            Warnings{"parameter 'timeout' is the text 'x', which the function read as the "
                     "integer 0"});
}

}  // namespace
}  // namespace agenthost
