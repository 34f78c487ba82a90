#ifndef DOVIN_HOST_RECORD_READER_H_
#define DOVIN_HOST_RECORD_READER_H_

namespace dovin {

// A host reader over one record set: request parameters, a result set or an
// unpacked body. It stands on its first row when handed to the library;
// names are looked up without regard to letter case.
class RecordReader {
 public:
  // Gives back a reader obtained from PackService::OpenReader.
  virtual void Release() = 0;
  virtual int ColumnCount() = 0;
  virtual const char* ColumnName(int index) = 0;
  // 'I' integer, 'S' GBK text, 'R' raw bytes.
  virtual char ColumnType(int index) = 0;
  virtual int ColumnScale(int index) = 0;
  virtual int ColumnWidth(int index) = 0;
  // Current row's value of a non-raw field as text.
  virtual const char* StringAt(int index) = 0;
  // Current row's value by name; nullptr or "" when absent. Valid while the
  // reader lives.
  virtual const char* GetString(const char* name) = 0;
  // Current row's value by name; 0 when absent, also on a reader without rows.
  virtual int GetInteger(const char* name) = 0;
  // Raw bytes of the current row's field, their count stored in *length.
  virtual const void* RawAt(int index, int* length) = 0;
  virtual void Next() = 0;
  // Nonzero once past the last row, and at once when there is no row.
  virtual int IsEof() = 0;
  virtual int IsEmpty() = 0;
  // Disposes of a result set from DbConnection::OpenQuery.
  virtual void Destroy() = 0;
  // On the request reader: the packed request as the host received it.
  virtual const void* PacketBuffer() = 0;
  virtual int PacketLength() = 0;

 protected:
  ~RecordReader() = default;
};

}  // namespace dovin

#endif  // DOVIN_HOST_RECORD_READER_H_
