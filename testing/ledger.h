#ifndef DOVIN_TESTING_LEDGER_H_
#define DOVIN_TESTING_LEDGER_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dovin::testing {

// Accounts for every host object that a double hands to the library: each
// must be given back exactly once. Also keeps the order of the events, so a
// test can check, say, that a result set went before its connection.
class Ledger {
 public:
  // Registers an object handed out; returns its handle for GaveBack.
  int Obtained(const std::string& what);
  void GaveBack(int handle, const std::string& how);
  void Note(const std::string& event) { events_.push_back(event); }

  // Success when every object was given back exactly once.
  ::testing::AssertionResult Balanced() const;

  int ObtainedCount(const std::string& what) const;
  const std::vector<std::string>& events() const { return events_; }

 private:
  struct Entry {
    std::string what;
    int given_back = 0;
  };
  std::vector<Entry> entries_;
  std::vector<std::string> events_;
};

}  // namespace dovin::testing

#endif  // DOVIN_TESTING_LEDGER_H_
