#ifndef DOVIN_QUERIES_CATALOG_QUERY_H_
#define DOVIN_QUERIES_CATALOG_QUERY_H_

#include <cstdint>

#include "queries/monitor_queries.h"

namespace dovin {

class CallContext;
class RecordReader;
class RecordWriter;

// Runs a catalogue entry, in the variant that the request's "version"
// selects, on the request's data source and packs the result set into writer
// (the reply, or a temporary writer). 0 after the result was packed, -1 after
// the connection-unavailable or the statement-failed reply.
int32_t RunCatalogQuery(CallContext* context, RecordReader* request, RecordWriter* writer,
                        CatalogEntry entry);

}  // namespace dovin

#endif  // DOVIN_QUERIES_CATALOG_QUERY_H_
