#ifndef DOVIN_HOST_PACK_SERVICE_H_
#define DOVIN_HOST_PACK_SERVICE_H_

namespace dovin {

class RecordReader;
class RecordWriter;

// Packs and unpacks record sets in the host's own byte format.
class PackService {
 public:
  // A new, empty writer; the library always passes 2.
  virtual RecordWriter* CreateWriter(int kind) = 0;
  // A reader over packed bytes, or nullptr when they cannot be unpacked.
  // Given back with RecordReader::Release.
  virtual RecordReader* OpenReader(const void* data, int length) = 0;

 protected:
  ~PackService() = default;
};

}  // namespace dovin

#endif  // DOVIN_HOST_PACK_SERVICE_H_
