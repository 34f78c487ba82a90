#ifndef AGENTHOST_RECORDS_PARAMETER_READS_H_
#define AGENTHOST_RECORDS_PARAMETER_READS_H_

#include <string>
#include <vector>

#include "agenthost/records/record_set.h"

namespace agenthost {

// What a plug-in asked of the request reader during one call: the names it
// looked up and how, the fields it read by index, and whether it took the
// packed request as a whole (to pass it on). Used by one call on one thread.
class ParameterReads {
 public:
  enum class How { kGetString, kGetInteger };

  void Named(const char* name, How how);
  void Indexed(int index);
  void PacketTaken() { packet_taken_ = true; }

  // One line for each parameter of request (its first data set) that the
  // plug-in never read, naming what it did read, and one for each text that
  // it read with GetInteger; none for the parameters a taken packet carried
  // on. Names and texts are shown in UTF-8.
  std::vector<std::string> Warnings(const RecordSet& request) const;

 private:
  struct Lookup {
    std::string name;  // GBK, as asked
    How how;
  };
  bool ReadAs(const std::string& name, How how) const;

  std::vector<Lookup> lookups_;
  std::vector<int> indexes_;
  bool packet_taken_ = false;
};

}  // namespace agenthost

#endif  // AGENTHOST_RECORDS_PARAMETER_READS_H_
