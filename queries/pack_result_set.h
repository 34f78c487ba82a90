#ifndef DOVIN_QUERIES_PACK_RESULT_SET_H_
#define DOVIN_QUERIES_PACK_RESULT_SET_H_

#include <cstdint>

namespace dovin {

class RecordReader;
class RecordWriter;

// Copies reader's field declarations and its rows from the current one on
// into writer's current data set, a row at a time; raw fields as bytes,
// every other field as the reader's text. Without a reader, packs the
// empty-reader reply; without a writer, does nothing. Always 0; neither
// object is given back or finished.
int32_t PackResultSet(RecordReader* reader, RecordWriter* writer);

}  // namespace dovin

#endif  // DOVIN_QUERIES_PACK_RESULT_SET_H_
