/*
 * Books each object under a numbered handle and counts how often it comes back, while a separate
 * event list keeps the order of everything that happened.
 */
#include "testing/ledger.h"

namespace dovin::testing {

// The handle is the index in entries_, which never shrinks, so it stays valid: the third object
// gets 2 and logs "#2".
int Ledger::Obtained(const std::string& what) {
  entries_.push_back({what, 0});
  const int handle = static_cast<int>(entries_.size()) - 1;
  events_.push_back("obtain " + what + "#" + std::to_string(handle));
  return handle;
}

void Ledger::GaveBack(int handle, const std::string& how) {
  // at() throws for a handle that was never issued, which also guards the plain index on the next
  // line.
  entries_.at(handle).given_back++;
  events_.push_back(how + " " + entries_[handle].what + "#" + std::to_string(handle));
}

::testing::AssertionResult Ledger::Balanced() const {
  // Gathers each object given back zero times or more than once, so one failure message names them
  // all.
  std::string faults;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].given_back != 1) {
      faults += " " + entries_[i].what + "#" + std::to_string(i) + " given back " +
                std::to_string(entries_[i].given_back) + " times;";
    }
  }
  if (faults.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "unbalanced:" << faults;
}

int Ledger::ObtainedCount(const std::string& what) const {
  int count = 0;
  for (const Entry& e : entries_) count += e.what == what;
  return count;
}

}  // namespace dovin::testing
