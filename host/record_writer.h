#ifndef DOVIN_HOST_RECORD_WRITER_H_
#define DOVIN_HOST_RECORD_WRITER_H_

namespace dovin {

class RecordReader;

// A host writer that builds a record set: data sets, each with its field
// declarations and then its values row by row. The reply writer takes fields
// at once; a writer from PackService::CreateWriter is started with Begin and
// finished with End.
class RecordWriter {
 public:
  // Gives back a writer obtained from PackService::CreateWriter.
  virtual void Release() = 0;
  virtual void Begin() = 0;
  virtual void NewDataset(const char* name, int return_code) = 0;
  virtual void AddField(const char* name, char type, int width, int scale) = 0;
  virtual void AddString(const char* value) = 0;
  virtual void AddInteger(int value) = 0;
  virtual void AddRaw(const void* data, int length) = 0;
  virtual void End() = 0;
  // The packed bytes, malloc'd by the host; the caller frees them with free.
  virtual void* Buffer() = 0;
  // A reader over the packed data, owned by this writer.
  virtual RecordReader* ToReader() = 0;
  virtual void SetDatasetName(const char* name) = 0;
  // Discards what the writer holds so that a new layout can follow.
  virtual void Reset() = 0;

 protected:
  ~RecordWriter() = default;
};

}  // namespace dovin

#endif  // DOVIN_HOST_RECORD_WRITER_H_
