#include "agenthost/calls/counted_connection.h"

#include "agenthost/boundary/errno_guard.h"
#include "agenthost/boundary/host_guard.h"

namespace agenthost {

CountedResultSet::CountedResultSet(dovin::RecordReader* inner, Handout handout,
                                   CountedConnection* owner)
    : inner_(inner), handout_(std::move(handout)), owner_(owner) {}

void CountedResultSet::Dispose() {
  ErrnoGuard guard;
  if (inner_ == nullptr) return;
  inner_->Destroy();
  inner_ = nullptr;
}

dovin::RecordReader* CountedResultSet::Live(const char* operation) {
  if (inner_ == nullptr) handout_.Fault(std::string(operation) + " after Destroy");
  return inner_;
}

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
    owner_->ResultSetClosed();
  });
}

int CountedResultSet::ColumnCount() {
  ErrnoGuard guard;
  return Guarded(guard, 0, [&]() -> int {
    dovin::RecordReader* r = Live("ColumnCount");
    return r ? r->ColumnCount() : 0;
  });
}

const char* CountedResultSet::ColumnName(int index) {
  ErrnoGuard guard;
  return Guarded(guard, static_cast<const char*>(nullptr), [&]() -> const char* {
    dovin::RecordReader* r = Live("ColumnName");
    return r ? r->ColumnName(index) : nullptr;
  });
}

char CountedResultSet::ColumnType(int index) {
  ErrnoGuard guard;
  return Guarded(guard, '\0', [&]() -> char {
    dovin::RecordReader* r = Live("ColumnType");
    return r ? r->ColumnType(index) : '\0';
  });
}

int CountedResultSet::ColumnScale(int index) {
  ErrnoGuard guard;
  return Guarded(guard, 0, [&]() -> int {
    dovin::RecordReader* r = Live("ColumnScale");
    return r ? r->ColumnScale(index) : 0;
  });
}

int CountedResultSet::ColumnWidth(int index) {
  ErrnoGuard guard;
  return Guarded(guard, 0, [&]() -> int {
    dovin::RecordReader* r = Live("ColumnWidth");
    return r ? r->ColumnWidth(index) : 0;
  });
}

const char* CountedResultSet::StringAt(int index) {
  ErrnoGuard guard;
  return Guarded(guard, static_cast<const char*>(nullptr), [&]() -> const char* {
    dovin::RecordReader* r = Live("StringAt");
    return r ? r->StringAt(index) : nullptr;
  });
}

const char* CountedResultSet::GetString(const char* name) {
  ErrnoGuard guard;
  return Guarded(guard, static_cast<const char*>(nullptr), [&]() -> const char* {
    dovin::RecordReader* r = Live("GetString");
    return r ? r->GetString(name) : nullptr;
  });
}

int CountedResultSet::GetInteger(const char* name) {
  ErrnoGuard guard;
  return Guarded(guard, 0, [&]() -> int {
    dovin::RecordReader* r = Live("GetInteger");
    return r ? r->GetInteger(name) : 0;
  });
}

const void* CountedResultSet::RawAt(int index, int* length) {
  ErrnoGuard guard;
  if (length != nullptr) *length = 0;  // also when memory runs out
  return Guarded(guard, static_cast<const void*>(nullptr), [&]() -> const void* {
    dovin::RecordReader* r = Live("RawAt");
    return r != nullptr ? r->RawAt(index, length) : nullptr;
  });
}

void CountedResultSet::Next() {
  ErrnoGuard guard;
  Guarded(guard, [&] {
    if (dovin::RecordReader* r = Live("Next")) r->Next();
  });
}

int CountedResultSet::IsEof() {
  ErrnoGuard guard;
  return Guarded(guard, 1, [&]() -> int {
    dovin::RecordReader* r = Live("IsEof");
    return r ? r->IsEof() : 1;
  });
}

int CountedResultSet::IsEmpty() {
  ErrnoGuard guard;
  return Guarded(guard, 1, [&]() -> int {
    dovin::RecordReader* r = Live("IsEmpty");
    return r ? r->IsEmpty() : 1;
  });
}

const void* CountedResultSet::PacketBuffer() {
  ErrnoGuard guard;
  return Guarded(guard, static_cast<const void*>(nullptr), [&]() -> const void* {
    dovin::RecordReader* r = Live("PacketBuffer");
    return r ? r->PacketBuffer() : nullptr;
  });
}

int CountedResultSet::PacketLength() {
  ErrnoGuard guard;
  return Guarded(guard, 0, [&]() -> int {
    dovin::RecordReader* r = Live("PacketLength");
    return r ? r->PacketLength() : 0;
  });
}

CountedConnection::CountedConnection(dovin::DbConnection* inner, Handout handout,
                                     ObjectLedger* ledger)
    : inner_(inner), handout_(std::move(handout)), ledger_(ledger) {}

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
  return Guarded(guard, 7 /* SQLITE_NOMEM */, [&]() -> int {
    if (!Usable("Execute")) return -1;
    if (sql == nullptr) {
      own_error_ = "no SQL statement given";
      return -1;
    }
    own_error_.clear();
    return inner_->Execute(sql);
  });
}

dovin::RecordReader* CountedConnection::OpenQuery(const char* sql) {
  ErrnoGuard guard;
  return Guarded(guard, static_cast<dovin::RecordReader*>(nullptr), [&]() -> dovin::RecordReader* {
    if (!Usable("OpenQuery")) return nullptr;
    if (sql == nullptr) {
      own_error_ = "no SQL statement given";
      return nullptr;
    }
    own_error_.clear();
    dovin::RecordReader* inner = inner_->OpenQuery(sql);
    if (inner == nullptr) return nullptr;
    result_sets_.push_back(std::make_unique<CountedResultSet>(
        inner, Handout::Booked(ledger_, "result set", GiveBack::kDestroy), this));
    return result_sets_.back().get();
  });
}

const char* CountedConnection::LastErrorText() {
  ErrnoGuard guard;
  return Guarded(guard, static_cast<const char*>(""), [&]() -> const char* {
    if (!Usable("LastErrorText")) return nullptr;
    return own_error_.empty() ? inner_->LastErrorText() : own_error_.c_str();
  });
}

void CountedConnection::Release() {
  ErrnoGuard guard;
  Guarded(guard, [&] {
    if (!handout_.GiveBack(GiveBack::kRelease)) return;
    released_ = true;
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
  inner_ = nullptr;
}

}  // namespace agenthost
