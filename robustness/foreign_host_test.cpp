// A host written from the ABI alone, as any real host is: its interface
// classes are its own, with the layout of the library's but other names and
// no shared header. The library as built must serve it through every
// function; the sanitizer builds prove that nothing in the library relies on
// the host's objects being of the library's own types.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace elsewhere {

// Counts what the host hands out and what comes back, by kind.
struct Books {
  // Both maps are keyed by the kind an object was built with, so they compare equal only when each
  // kind came back as often as it went out. One result set destroyed twice gives out 1 and back 2,
  // which is a mismatch just as a forgotten release is.
  std::map<std::string, int> out;
  std::map<std::string, int> back;
};

// The library calls these methods by vtable position, not by name. Moving, inserting or removing
// one here would send its calls to a different method, and the same holds for each interface class
// below.
class Rows {
 public:
  virtual void Release() = 0;
  virtual int ColumnCount() = 0;
  virtual const char* ColumnName(int index) = 0;
  virtual char ColumnType(int index) = 0;
  virtual int ColumnScale(int index) = 0;
  virtual int ColumnWidth(int index) = 0;
  virtual const char* StringAt(int index) = 0;
  virtual const char* GetString(const char* name) = 0;
  virtual int GetInteger(const char* name) = 0;
  virtual const void* RawAt(int index, int* length) = 0;
  virtual void Next() = 0;
  virtual int IsEof() = 0;
  virtual int IsEmpty() = 0;
  // A second way to give rows back besides Release; OneRow counts both in the same tally.
  virtual void Destroy() = 0;
  virtual const void* PacketBuffer() = 0;
  virtual int PacketLength() = 0;

 protected:
  // Not virtual, since a virtual destructor would take slots in the vtable that the library's
  // layout must share; protected, so that nobody deletes an object through its interface.
  ~Rows() = default;
};

class RowSink {
 public:
  virtual void Release() = 0;
  virtual void Begin() = 0;
  virtual void NewDataset(const char* name, int return_code) = 0;
  virtual void AddField(const char* name, char type, int width, int scale) = 0;
  virtual void AddString(const char* value) = 0;
  virtual void AddInteger(int value) = 0;
  virtual void AddRaw(const void* data, int length) = 0;
  virtual void End() = 0;
  virtual void* Buffer() = 0;
  virtual Rows* ToReader() = 0;
  virtual void SetDatasetName(const char* name) = 0;
  virtual void Reset() = 0;

 protected:
  ~RowSink() = default;
};

class Settings {
 public:
  virtual const char* GetValue(const char* key) = 0;

 protected:
  ~Settings() = default;
};

class Startup {
 public:
  virtual Settings* GetSection(const char* name) = 0;

 protected:
  ~Startup() = default;
};

class Slot {
 public:
  virtual const char* GetString(int index) = 0;
  virtual int GetInteger(int index) = 0;
  virtual const void* GetRaw(int* length, int index) = 0;
  virtual void SetInteger(int value, int index) = 0;
  virtual void SetRaw(const void* data, int length) = 0;
  virtual void SetString(const char* text) = 0;

 protected:
  ~Slot() = default;
};

class Envelope {
 public:
  virtual void Release() = 0;
  virtual Slot* Item(int tag) = 0;
  virtual int HasItem(int tag) = 0;

 protected:
  ~Envelope() = default;
};

class EnvelopeMaker {
 public:
  virtual Envelope* CreateMessage() = 0;

 protected:
  ~EnvelopeMaker() = default;
};

class Session {
 public:
  virtual int Execute(const char* sql) = 0;
  virtual Rows* OpenQuery(const char* sql) = 0;
  virtual void Release() = 0;
  virtual const char* LastErrorText() = 0;

 protected:
  ~Session() = default;
};

class Packer {
 public:
  virtual RowSink* CreateWriter(int kind) = 0;
  virtual Rows* OpenReader(const void* data, int length) = 0;

 protected:
  ~Packer() = default;
};

class Call {
 public:
  virtual int QueryService(const char* name, void** service) = 0;
  virtual Envelope* RequestMessage() = 0;
  virtual EnvelopeMaker* MessageFactory() = 0;
  virtual Packer* PackService() = 0;
  virtual Session* GetConnection(const char* data_source) = 0;
  virtual int SyncCall(Envelope* message, Envelope** answer, int timeout_ms) = 0;

 protected:
  ~Call() = default;
};

// The library fills this in through a pointer, so field order and sizes must match its own struct.
// With 8-byte pointers, entry_point lies at offset 8 and caption at 24, after 4 bytes of padding
// behind reserved.
struct Announcement {
  int32_t function_id;
  int32_t version;
  int32_t (*entry_point)(Call* context, Rows* request, RowSink* reply);
  int32_t reserved;
  const char* caption;
};

// One row: every integer asked for is 1, every text absent.
class OneRow final : public Rows {
 public:
  // Null books mark an object that the library only borrows, such as the request. Release and
  // Destroy use books_ unchecked, so they are for counted objects only.
  OneRow(Books* books, const char* kind) : books_(books), kind_(kind) {
    if (books_) books_->out[kind_]++;
  }
  void Release() override { books_->back[kind_]++; }
  int ColumnCount() override { return 1; }
  const char* ColumnName(int) override { return "N"; }
  char ColumnType(int) override { return 'I'; }
  int ColumnScale(int) override { return 0; }
  int ColumnWidth(int) override { return 22; }
  const char* StringAt(int) override { return "1"; }
  const char* GetString(const char*) override { return nullptr; }
  int GetInteger(const char*) override { return 1; }
  // The comma stores the length first, then yields the null pointer as the result.
  const void* RawAt(int, int* length) override { return *length = 0, nullptr; }
  // One step is enough to reach the end, so a loop over the rows runs once.
  void Next() override { past_ = true; }
  int IsEof() override { return past_ ? 1 : 0; }
  int IsEmpty() override { return 0; }
  void Destroy() override { books_->back[kind_]++; }
  const void* PacketBuffer() override { return "packet"; }
  int PacketLength() override { return 6; }

 private:
  Books* books_;
  std::string kind_;
  bool past_ = false;
};

// Keeps no content, only how many fields and values were added: one column with one value makes 2.
class Sink final : public RowSink {
 public:
  Sink(Books* books, const char* kind) : books_(books), kind_(kind) {
    if (books_) books_->out[kind_]++;
  }
  void Release() override { books_->back[kind_]++; }
  void Begin() override {}
  void NewDataset(const char*, int) override {}
  void AddField(const char*, char, int, int) override { ++added; }
  void AddString(const char*) override { ++added; }
  void AddInteger(int) override { ++added; }
  void AddRaw(const void*, int) override { ++added; }
  void End() override {}
  // Each call allocates anew and the sink keeps no pointer, so freeing the byte falls to the
  // caller.
  void* Buffer() override { return std::malloc(1); }
  // The reader belongs to the sink and is uncounted, so the caller must not release it. Holding it
  // by unique_ptr keeps its address valid when the vector grows.
  Rows* ToReader() override {
    readers_.push_back(std::make_unique<OneRow>(nullptr, "packed"));
    return readers_.back().get();
  }
  void SetDatasetName(const char*) override {}
  void Reset() override {}

  int added = 0;

 private:
  Books* books_;
  std::string kind_;
  std::vector<std::unique_ptr<OneRow>> readers_;
};

class NoSettings final : public Startup {
 public:
  Settings* GetSection(const char*) override { return nullptr; }
};

// Reads the same at every index and ignores what is set, so an answer made of it always gives
// integer 0.
class Value final : public Slot {
 public:
  const char* GetString(int) override { return nullptr; }
  int GetInteger(int) override { return 0; }
  // The length covers the four letters without the terminating null.
  const void* GetRaw(int* length, int) override { return *length = 4, "body"; }
  void SetInteger(int, int) override {}
  void SetRaw(const void*, int) override {}
  void SetString(const char*) override {}
};

class Letter final : public Envelope {
 public:
  Letter(Books* books, const char* kind) : books_(books), kind_(kind) {
    if (books_) books_->out[kind_]++;
  }
  void Release() override { books_->back[kind_]++; }
  // One value stands for every tag, and it lives as long as the letter does.
  Slot* Item(int) override { return &value_; }
  int HasItem(int) override { return 1; }

 private:
  Books* books_;
  std::string kind_;
  Value value_;
};

class Connection final : public Session {
 public:
  // Unlike the classes above, this one needs books: a connection is always counted.
  explicit Connection(Books* books) : books_(books) { books_->out["connection"]++; }
  int Execute(const char*) override { return 0; }
  Rows* OpenQuery(const char*) override {
    // The connection owns its result sets, yet each must be given back on its own, under its own
    // kind.
    results_.push_back(std::make_unique<OneRow>(books_, "result set"));
    return results_.back().get();
  }
  // Only counts. The memory stays until the host goes, so the test can compare the books after the
  // call.
  void Release() override { books_->back["connection"]++; }
  const char* LastErrorText() override { return "no error"; }

 private:
  Books* books_;
  std::vector<std::unique_ptr<OneRow>> results_;
};

// One object plays three roles. Returning this as EnvelopeMaker or Packer converts it to that
// base, whose vtable holds just the methods of that interface.
class Host final : public Call, public EnvelopeMaker, public Packer {
 public:
  // Declines every service and leaves the out pointer untouched.
  int QueryService(const char*, void**) override { return -1; }
  Envelope* RequestMessage() override { return &incoming_; }
  EnvelopeMaker* MessageFactory() override { return this; }
  Packer* PackService() override { return this; }
  Session* GetConnection(const char*) override {
    connections_.push_back(std::make_unique<Connection>(&books));
    return connections_.back().get();
  }
  int SyncCall(Envelope*, Envelope** answer, int) override {
    // Counted, so the library has to release the answer, whereas the message it sends, made by
    // CreateMessage, is uncounted and stays the host's.
    answers_.push_back(std::make_unique<Letter>(&books, "answer"));
    *answer = answers_.back().get();
    return 0;
  }
  Envelope* CreateMessage() override {
    sent_.push_back(std::make_unique<Letter>(nullptr, "sent"));
    return sent_.back().get();
  }
  RowSink* CreateWriter(int) override {
    writers_.push_back(std::make_unique<Sink>(&books, "writer"));
    return writers_.back().get();
  }
  Rows* OpenReader(const void*, int) override {
    readers_.push_back(std::make_unique<OneRow>(&books, "body reader"));
    return readers_.back().get();
  }

  // The objects handed out hold its address, so the host must stay in place while they are in use.
  Books books;

 private:
  // Uncounted and the same at each request: the library borrows it and must not release it.
  Letter incoming_{nullptr, "incoming"};
  std::vector<std::unique_ptr<Connection>> connections_;
  std::vector<std::unique_ptr<Letter>> answers_;
  std::vector<std::unique_ptr<Letter>> sent_;
  std::vector<std::unique_ptr<Sink>> writers_;
  std::vector<std::unique_ptr<OneRow>> readers_;
};

// Walks the library's function table by index and calls each entry point with a host of its own,
// then checks the result, that something was written, and that the books agree.
TEST(ForeignHost, EveryFunctionServesAHostWhoseTypesAreItsOwn) {
  // RTLD_NOW resolves the library's undefined functions here, so a missing one fails the load
  // instead of a later call.
  void* library = dlopen(DOVIN_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  using OnInit = void (*)(void*, Startup*, void*);
  using GetInfo = int32_t (*)(uint32_t, Announcement*);
  // dlsym gives an untyped address, so nothing checks these signatures against the exported ones;
  // they have to be kept in step by hand.
  const auto on_init = reinterpret_cast<OnInit>(dlsym(library, "OnInit"));
  const auto get_info = reinterpret_cast<GetInfo>(dlsym(library, "GetAgentFunctionInfo"));
  ASSERT_NE(on_init, nullptr);
  ASSERT_NE(get_info, nullptr);
  NoSettings settings;
  // Runs once, before any function is listed or called, with a startup object that has no section
  // to give.
  on_init(nullptr, &settings, nullptr);

  uint32_t index = 0;
  // Any result but 1 ends the walk, and index then holds the number of functions listed.
  for (Announcement info{}; get_info(index, &info) == 1; ++index) {
    SCOPED_TRACE(info.caption);
    // A new host for each function starts with empty books, so an imbalance belongs to the
    // function named in the trace.
    Host host;
    OneRow request(nullptr, "request");
    Sink reply(nullptr, "reply");
    // Every connection, query, writer and answer of this host succeeds.
    EXPECT_EQ(info.entry_point(&host, &request, &reply), 0);
    // Catches a function that reports success without writing a field or value.
    EXPECT_GT(reply.added, 0);
    EXPECT_EQ(host.books.out, host.books.back);
  }
  // Indexes 0 to 21 are served and 22 is refused. This also fails if the loop never ran, and has
  // to change when a function is added or removed.
  EXPECT_EQ(index, 22u);
  // Comes after the last call, because the entry points lie inside the library.
  dlclose(library);
}

}  // namespace elsewhere
