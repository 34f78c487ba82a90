#ifndef AGENTHOST_BOUNDARY_OBJECT_LEDGER_H_
#define AGENTHOST_BOUNDARY_OBJECT_LEDGER_H_

#include <string>
#include <vector>

namespace agenthost {

// The ways in which the plug-in gives a host object back.
enum class GiveBack { kNever, kRelease, kDestroy, kSyncCall };

const char* GiveBackName(GiveBack way);

// Books every object that one call hands to the plug-in and how it comes
// back, so that a test can assert that each came back exactly once and in
// its own way. Used by one call on one thread.
class ObjectLedger {
 public:
  // Books an object due back by way; the ticket names it in Returned.
  int Obtained(const std::string& kind, GiveBack way);
  // The plug-in gave the booked object back with how. True only for the
  // first give-back in the object's own way, the one the host acts on.
  bool Returned(int ticket, GiveBack how);
  // A misuse of an object outside the booking, e.g. End on the reply writer.
  void Fault(const std::string& text);

  // One line for each object not given back exactly once in its own way,
  // and for each fault; empty when the call was balanced.
  std::vector<std::string> Problems() const;
  bool Balanced() const { return Problems().empty(); }
  int ObtainedCount(const std::string& kind) const;
  int ReturnedCount(const std::string& kind) const;

 private:
  struct Entry {
    std::string kind;
    GiveBack way;
    int returned = 0;
    std::vector<GiveBack> wrong;
  };
  std::vector<Entry> entries_;
  std::vector<std::string> faults_;
};

// What an object knows of its booking: nothing (a host-internal object), a
// ticket (an object the plug-in obtained), or a role that the plug-in only
// borrows and must never give back (the reply writer, the request reader).
class Handout {
 public:
  Handout() = default;
  static Handout Booked(ObjectLedger* ledger, const std::string& kind, GiveBack way);
  static Handout Borrowed(ObjectLedger* ledger, const std::string& role);

  // Records a give-back; true when the host should now dispose of what the
  // object holds (the first give-back of a booked object, in its own way).
  bool GiveBack(GiveBack how);
  // Reports a misuse of this object.
  void Fault(const std::string& text);
  bool booked() const { return ticket_ >= 0; }
  // A role for an object that this one lends out, booked in the same ledger.
  Handout Lend(const std::string& role) const { return Borrowed(ledger_, role); }

 private:
  ObjectLedger* ledger_ = nullptr;
  int ticket_ = -1;
  std::string role_;
};

}  // namespace agenthost

#endif  // AGENTHOST_BOUNDARY_OBJECT_LEDGER_H_
