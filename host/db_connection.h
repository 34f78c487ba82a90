#ifndef DOVIN_HOST_DB_CONNECTION_H_
#define DOVIN_HOST_DB_CONNECTION_H_

namespace dovin {

class RecordReader;

// A pooled connection to one data source, given back with Release.
class DbConnection {
 public:
  // Runs a statement that returns no rows; 0 on success.
  virtual int Execute(const char* sql) = 0;
  // Runs a query; its result set stands on the first row, nullptr on failure.
  // The result set is disposed of with RecordReader::Destroy.
  virtual RecordReader* OpenQuery(const char* sql) = 0;
  virtual void Release() = 0;
  // Text of the last failure of Execute or OpenQuery; may be nullptr.
  virtual const char* LastErrorText() = 0;

 protected:
  ~DbConnection() = default;
};

}  // namespace dovin

#endif  // DOVIN_HOST_DB_CONNECTION_H_
