#ifndef AGENTHOST_RECORDS_RECORD_PACK_SERVICE_H_
#define AGENTHOST_RECORDS_RECORD_PACK_SERVICE_H_

#include <memory>
#include <vector>

#include "agenthost/boundary/object_ledger.h"
#include "agenthost/records/packed_reader.h"
#include "agenthost/records/packed_writer.h"
#include "host/pack_service.h"

namespace agenthost {

// The pack service of one call: its writers and readers are booked in the
// call's ledger and live until the call ends, so that a late or repeated
// give-back is recorded rather than fatal.
class RecordPackService : public dovin::PackService {
 public:
  explicit RecordPackService(ObjectLedger* ledger) : ledger_(ledger) {}
  virtual ~RecordPackService() = default;

  // Any kind gives the same writer.
  dovin::RecordWriter* CreateWriter(int kind) override;
  dovin::RecordReader* OpenReader(const void* data, int length) override;

 private:
  ObjectLedger* ledger_;
  std::vector<std::unique_ptr<PackedWriter>> writers_;
  std::vector<std::unique_ptr<PackedReader>> readers_;
};

}  // namespace agenthost

#endif  // AGENTHOST_RECORDS_RECORD_PACK_SERVICE_H_
