/*
 * Hands out writers and readers as plain pointers while keeping ownership in two vectors. Each
 * object is held by its own unique_ptr, so pointers given out earlier stay valid as the vectors
 * grow.
 */
#include "agenthost/records/record_pack_service.h"

#include "agenthost/boundary/errno_guard.h"
#include "agenthost/boundary/host_guard.h"

namespace agenthost {

dovin::RecordWriter* RecordPackService::CreateWriter(int) {
  ErrnoGuard guard;
  return Guarded(guard, static_cast<dovin::RecordWriter*>(nullptr), [&]() -> dovin::RecordWriter* {
    writers_.push_back(
        std::make_unique<PackedWriter>(Handout::Booked(ledger_, "writer", GiveBack::kRelease)));
    return writers_.back().get();
  });
}

dovin::RecordReader* RecordPackService::OpenReader(const void* data, int length) {
  ErrnoGuard guard;
  return Guarded(guard, static_cast<dovin::RecordReader*>(nullptr), [&]() -> dovin::RecordReader* {
    // A negative length must stop here: as the size of the std::string it would turn into a huge
    // unsigned number. The string copies the bytes, so data need not outlive the call.
    if (data == nullptr || length <= 0) return nullptr;
    auto reader = PackedReader::Open(std::string(static_cast<const char*>(data), length));
    if (reader == nullptr) return nullptr;
    // Booked only once it opens: bytes that cannot be unpacked give nothing back.
    reader->set_handout(Handout::Booked(ledger_, "reader", GiveBack::kRelease));
    readers_.push_back(std::move(reader));
    return readers_.back().get();
  });
}

}  // namespace agenthost
