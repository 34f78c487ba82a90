/*
 * Keeps the books on objects handed to the plug-in. Each booking appends an entry whose index is
 * its ticket, and later give-backs are counted or noted as wrong on that entry. Entries are not
 * removed, so tickets stay valid and Problems works from the whole record. A Handout with a ticket
 * passes its give-back to the ledger, and one without turns it into a fault; the ledger must
 * outlive the handouts that point to it.
 */
#include "agenthost/boundary/object_ledger.h"

namespace agenthost {

const char* GiveBackName(GiveBack way) {
  switch (way) {
    case GiveBack::kNever:
      return "nothing";
    case GiveBack::kRelease:
      return "Release";
    case GiveBack::kDestroy:
      return "Destroy";
    case GiveBack::kSyncCall:
      return "SyncCall";
  }
  return "?";
}

int ObjectLedger::Obtained(const std::string& kind, GiveBack way) {
  entries_.push_back({kind, way, 0, {}});
  return static_cast<int>(entries_.size()) - 1;
}

bool ObjectLedger::Returned(int ticket, GiveBack how) {
  // A ticket that was never issued throws std::out_of_range.
  Entry& entry = entries_.at(ticket);
  // A message due to SyncCall may be released instead when it is not sent.
  const bool due =
      how == entry.way || (entry.way == GiveBack::kSyncCall && how == GiveBack::kRelease);
  if (!due) {
    // The count stays as it was, so an object given back only in a wrong way gets two lines in
    // Problems: 0 times, and the wrong way.
    entry.wrong.push_back(how);
    return false;
  }
  // Repeats are counted as well, so a second give-back answers false and shows as 2 times.
  return ++entry.returned == 1;
}

void ObjectLedger::Fault(const std::string& text) { faults_.push_back(text); }

std::vector<std::string> ObjectLedger::Problems() const {
  std::vector<std::string> problems;
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& entry = entries_[i];
    const std::string name = entry.kind + " #" + std::to_string(i);
    if (entry.returned != 1) {
      problems.push_back(name + " given back " + std::to_string(entry.returned) + " times with " +
                         GiveBackName(entry.way));
    }
    for (GiveBack how : entry.wrong) {
      problems.push_back(name + " given back with " + GiveBackName(how) + " instead of " +
                         GiveBackName(entry.way));
    }
  }
  problems.insert(problems.end(), faults_.begin(), faults_.end());
  return problems;
}

int ObjectLedger::ObtainedCount(const std::string& kind) const {
  int count = 0;
  for (const Entry& entry : entries_) count += entry.kind == kind;
  return count;
}

int ObjectLedger::ReturnedCount(const std::string& kind) const {
  int count = 0;
  // Sums give-backs, not objects: one object returned twice adds 2, and give-backs in a wrong way
  // add nothing.
  for (const Entry& entry : entries_) count += entry.kind == kind ? entry.returned : 0;
  return count;
}

Handout Handout::Booked(ObjectLedger* ledger, const std::string& kind, agenthost::GiveBack way) {
  Handout handout;
  handout.ledger_ = ledger;
  handout.role_ = kind;
  // Without a ledger the ticket stays -1, so booked() is false and a give-back answers false.
  if (ledger != nullptr) handout.ticket_ = ledger->Obtained(kind, way);
  return handout;
}

Handout Handout::Borrowed(ObjectLedger* ledger, const std::string& role) {
  Handout handout;
  handout.ledger_ = ledger;
  handout.role_ = role;
  return handout;
}

bool Handout::GiveBack(agenthost::GiveBack how) {
  if (ticket_ >= 0) return ledger_->Returned(ticket_, how);
  Fault(std::string("given back with ") + GiveBackName(how) + ", though only borrowed");
  return false;
}

void Handout::Fault(const std::string& text) {
  if (ledger_ != nullptr) ledger_->Fault(role_ + ": " + text);
}

}  // namespace agenthost
