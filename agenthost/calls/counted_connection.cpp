/*
 * Wraps a database connection and its result sets so that giving them back, or using them too
 * late, is reported through a Handout. Operations check the wrapper's state before they reach the
 * inner object. The connection keeps its result-set wrappers until it is destroyed itself, so a
 * pointer used after Destroy still meets a live wrapper that can report it. The inner connection
 * is released once Release has been called and no result set is open, or else by the destructor.
 */
#include "agenthost/calls/counted_connection.h"

#include <sqlite3.h>

#include "agenthost/boundary/errno_guard.h"
#include "agenthost/boundary/host_guard.h"

namespace agenthost {
namespace {

using dovin::RecordReader;

// What a failed operation answers, typed as its operation returns.
constexpr const char* kNoText = nullptr;
// The type matters: Forward deduces its result from the fallback, and a bare nullptr would make
// that std::nullptr_t.
constexpr const void* kNoBytes = nullptr;
constexpr RecordReader* kNoResultSet = nullptr;
// Also after Release, so that a caller may print it unchecked.
constexpr const char* kNoErrorText = "";

}  // namespace

CountedResultSet::CountedResultSet(RecordReader* inner, Handout handout,
                                   CountedConnection* owner)
    : inner_(inner), handout_(std::move(handout)), owner_(owner) {}

// A second call does nothing, which lets the connection's destructor run it over sets already
// destroyed.
void CountedResultSet::Dispose() {
  ErrnoGuard guard;
  if (inner_ == nullptr) return;
  inner_->Destroy();
  inner_ = nullptr;
}

// Books the fault and returns nullptr once the set is destroyed, so callers must test the result.
RecordReader* CountedResultSet::Live(const char* operation) {
  if (inner_ == nullptr) handout_.Fault(std::string(operation) + " after Destroy");
  return inner_;
}

// Only tells the handout; the inner set stays open, as Destroy is what ends it.
void CountedResultSet::Release() {
  ErrnoGuard guard;
  Guarded(guard, [&] {
    handout_.GiveBack(GiveBack::kRelease);
  });
}

void CountedResultSet::Destroy() {
  ErrnoGuard guard;
  Guarded(guard, [&] {
    if (!handout_.GiveBack(GiveBack::kDestroy)) return;
    Dispose();
    // Must follow Dispose, so that this set no longer counts as open when the owner decides
    // whether its connection can go.
    owner_->ResultSetClosed();
  });
}

// Runs one reader method behind the check in Live. StringAt(2) after Destroy books "StringAt after
// Destroy" and returns kNoText without touching the inner reader.
template <auto method, typename Result, typename... Args>
Result CountedResultSet::Forward(const char* operation, Result fallback, Args... args) {
  ErrnoGuard guard;
  return Guarded(guard, fallback, [&]() -> Result {
    RecordReader* r = Live(operation);
    return r != nullptr ? (r->*method)(args...) : fallback;
  });
}

int CountedResultSet::ColumnCount() {
  return Forward<&RecordReader::ColumnCount>("ColumnCount", 0);
}

const char* CountedResultSet::ColumnName(int index) {
  return Forward<&RecordReader::ColumnName>("ColumnName", kNoText, index);
}

char CountedResultSet::ColumnType(int index) {
  return Forward<&RecordReader::ColumnType>("ColumnType", '\0', index);
}

int CountedResultSet::ColumnScale(int index) {
  return Forward<&RecordReader::ColumnScale>("ColumnScale", 0, index);
}

int CountedResultSet::ColumnWidth(int index) {
  return Forward<&RecordReader::ColumnWidth>("ColumnWidth", 0, index);
}

const char* CountedResultSet::StringAt(int index) {
  return Forward<&RecordReader::StringAt>("StringAt", kNoText, index);
}

const char* CountedResultSet::GetString(const char* name) {
  return Forward<&RecordReader::GetString>("GetString", kNoText, name);
}

int CountedResultSet::GetInteger(const char* name) {
  return Forward<&RecordReader::GetInteger>("GetInteger", 0, name);
}

const void* CountedResultSet::RawAt(int index, int* length) {
  if (length != nullptr) *length = 0;  // also when it fails
  return Forward<&RecordReader::RawAt>("RawAt", kNoBytes, index, length);
}

void CountedResultSet::Next() {
  ErrnoGuard guard;
  Guarded(guard, [&] {
    if (RecordReader* r = Live("Next")) r->Next();
  });
}

// Falls back to 1, so a loop that reads until the end stops on a destroyed set instead of running
// forever.
int CountedResultSet::IsEof() { return Forward<&RecordReader::IsEof>("IsEof", 1); }

int CountedResultSet::IsEmpty() { return Forward<&RecordReader::IsEmpty>("IsEmpty", 1); }

const void* CountedResultSet::PacketBuffer() {
  return Forward<&RecordReader::PacketBuffer>("PacketBuffer", kNoBytes);
}

int CountedResultSet::PacketLength() {
  return Forward<&RecordReader::PacketLength>("PacketLength", 0);
}

CountedConnection::CountedConnection(dovin::DbConnection* inner, Handout handout,
                                     ObjectLedger* ledger)
    : inner_(inner), handout_(std::move(handout)), ledger_(ledger) {}

// Inner result sets go before the connection they came from. inner_ is already null if Release let
// it go.
CountedConnection::~CountedConnection() {
  ErrnoGuard guard;
  for (auto& result_set : result_sets_) result_set->Dispose();
  if (inner_ != nullptr) inner_->Release();
}

bool CountedConnection::Usable(const char* operation) {
  if (released_) handout_.Fault(std::string(operation) + " after Release");
  return !released_;
}

int CountedConnection::Execute(const char* sql) {
  ErrnoGuard guard;
  // Answered in the lab's own codes, as if it had failed the statement.
  return Guarded(guard, SQLITE_NOMEM, [&]() -> int {
    if (!Usable("Execute")) return SQLITE_MISUSE;
    if (sql == nullptr) {
      own_error_ = "no SQL statement given";
      return SQLITE_ERROR;
    }
    // A leftover text of our own would hide the inner connection's message in LastErrorText.
    own_error_.clear();
    return inner_->Execute(sql);
  });
}

RecordReader* CountedConnection::OpenQuery(const char* sql) {
  ErrnoGuard guard;
  return Guarded(guard, kNoResultSet, [&]() -> RecordReader* {
    if (!Usable("OpenQuery")) return kNoResultSet;
    if (sql == nullptr) {
      own_error_ = "no SQL statement given";
      return kNoResultSet;
    }
    own_error_.clear();
    RecordReader* inner = inner_->OpenQuery(sql);
    if (inner == nullptr) return kNoResultSet;
    // Held by unique_ptr, so the address returned stays the same when the vector grows.
    result_sets_.push_back(std::make_unique<CountedResultSet>(
        inner, Handout::Booked(ledger_, "result set", GiveBack::kDestroy), this));
    return result_sets_.back().get();
  });
}

const char* CountedConnection::LastErrorText() {
  ErrnoGuard guard;
  return Guarded(guard, kNoErrorText, [&]() -> const char* {
    if (!Usable("LastErrorText")) return kNoErrorText;
    return own_error_.empty() ? inner_->LastErrorText() : own_error_.c_str();
  });
}

void CountedConnection::Release() {
  ErrnoGuard guard;
  Guarded(guard, [&] {
    if (!handout_.GiveBack(GiveBack::kRelease)) return;
    released_ = true;
    // One fault for each open set. With two open, two are booked, and the inner connection goes at
    // the second Destroy.
    for (const auto& result_set : result_sets_) {
      if (result_set->open()) handout_.Fault("released while a result set is open");
    }
    ReleaseInnerWhenIdle();
  });
}

void CountedConnection::ResultSetClosed() {
  if (released_) ReleaseInnerWhenIdle();
}

void CountedConnection::ReleaseInnerWhenIdle() {
  for (const auto& result_set : result_sets_) {
    if (result_set->open()) return;
  }
  if (inner_ != nullptr) inner_->Release();
  // Keeps the destructor from releasing it again. Execute and OpenQuery cannot meet the null,
  // since released_ is set by then and Usable turns them away.
  inner_ = nullptr;
}

}  // namespace agenthost
