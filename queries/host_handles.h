#ifndef DOVIN_QUERIES_HOST_HANDLES_H_
#define DOVIN_QUERIES_HOST_HANDLES_H_

#include <cstdlib>

#include "host/db_connection.h"
#include "host/message.h"
#include "host/record_reader.h"
#include "host/record_writer.h"

namespace dovin {

// Owns one host object that the library obtained and gives it back with
// GiveBack when it goes out of scope, on every path, an exception's
// included; holds nothing when the host gave nothing. Handles in one scope
// go in the reverse order of their declaration: declare a connection before
// the result sets it gives.
template <typename Object, void (*GiveBack)(Object*)>
class HostHandle {
 public:
  explicit HostHandle(Object* object) noexcept : object_(object) {}
  ~HostHandle() {
    if (object_ != nullptr) GiveBack(object_);
  }
  HostHandle(const HostHandle&) = delete;
  HostHandle& operator=(const HostHandle&) = delete;

  Object* get() const noexcept { return object_; }
  Object* operator->() const noexcept { return object_; }
  explicit operator bool() const noexcept { return object_ != nullptr; }

 private:
  Object* const object_;
};

namespace give_back {

inline void ReleaseConnection(DbConnection* connection) { connection->Release(); }
inline void DestroyResultSet(RecordReader* result) { result->Destroy(); }
inline void ReleaseReader(RecordReader* reader) { reader->Release(); }
inline void ReleaseMessage(Message* message) { message->Release(); }
// Its packed bytes are ours to free, and only then is the writer given back.
inline void FreeAndReleaseWriter(RecordWriter* writer) {
  std::free(writer->Buffer());
  writer->Release();
}

}  // namespace give_back

// A connection from CallContext::GetConnection.
using ConnectionHandle = HostHandle<DbConnection, give_back::ReleaseConnection>;
// A result set from DbConnection::OpenQuery.
using ResultSetHandle = HostHandle<RecordReader, give_back::DestroyResultSet>;
// A reader from PackService::OpenReader.
using ReaderHandle = HostHandle<RecordReader, give_back::ReleaseReader>;
// An answer that CallContext::SyncCall put in the place given.
using AnswerHandle = HostHandle<Message, give_back::ReleaseMessage>;
// A writer from PackService::CreateWriter.
using TemporaryWriterHandle = HostHandle<RecordWriter, give_back::FreeAndReleaseWriter>;

}  // namespace dovin

#endif  // DOVIN_QUERIES_HOST_HANDLES_H_
