#ifndef DOVIN_QUERIES_QUERY_FUNCTIONS_H_
#define DOVIN_QUERIES_QUERY_FUNCTIONS_H_

#include <cstdint>

namespace dovin {

class CallContext;
class RecordReader;
class RecordWriter;

// Catalogue functions 1001 to 1015: each runs its catalogue entry on the
// request's data source; 0, or -1 after an error reply.
int32_t mf_GetDatabase(CallContext* context, RecordReader* request, RecordWriter* reply);
int32_t mf_GetInstance(CallContext* context, RecordReader* request, RecordWriter* reply);
int32_t mf_GetConnectionInfo(CallContext* context, RecordReader* request, RecordWriter* reply);
int32_t mf_GetTablespaceInfo(CallContext* context, RecordReader* request, RecordWriter* reply);
int32_t mf_GetDataFile(CallContext* context, RecordReader* request, RecordWriter* reply);
int32_t mf_GetBufferHit(CallContext* context, RecordReader* request, RecordWriter* reply);
int32_t mf_GetDDHit(CallContext* context, RecordReader* request, RecordWriter* reply);
int32_t mf_GetLibHit(CallContext* context, RecordReader* request, RecordWriter* reply);
int32_t mf_GetSGAInfo(CallContext* context, RecordReader* request, RecordWriter* reply);
int32_t mf_GetSegmentInfo(CallContext* context, RecordReader* request, RecordWriter* reply);
int32_t mf_GetSession(CallContext* context, RecordReader* request, RecordWriter* reply);
int32_t mf_GetLockDetail(CallContext* context, RecordReader* request, RecordWriter* reply);
int32_t mf_GetLockInfo(CallContext* context, RecordReader* request, RecordWriter* reply);
int32_t mf_GetLockObject(CallContext* context, RecordReader* request, RecordWriter* reply);
int32_t mf_GetCpuRatio(CallContext* context, RecordReader* request, RecordWriter* reply);

// Function 1020: entries 16, 17 and 18 into the data sets "SHARABLE_MEMORY",
// "PHYSICAL_READ" and "LOGIC_READ"; 0, or the first failing run's -1.
int32_t mf_GetTopSqlInfo(CallContext* context, RecordReader* request, RecordWriter* reply);

// Function 1999: the request's "sql", run as received; 0, or -1 after an
// error reply.
int32_t mf_GetInfoCust(CallContext* context, RecordReader* request, RecordWriter* reply);

}  // namespace dovin

#endif  // DOVIN_QUERIES_QUERY_FUNCTIONS_H_
