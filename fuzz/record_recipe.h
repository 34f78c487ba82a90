#ifndef DOVIN_FUZZ_RECORD_RECIPE_H_
#define DOVIN_FUZZ_RECORD_RECIPE_H_

#include "agenthost/records/record_set.h"
#include "fuzz/fuzz_input.h"

namespace dovin::fuzz {

// A record set that a fuzz input describes: one to four data sets, each with
// up to eight fields and up to 255 values of any kind. It is one that a
// writer can be given: texts and names hold no NUL, a data set without
// fields holds no values, and the first data set's return code is 0, as the
// writer's own first data set has.
agenthost::RecordSet ReadRecordRecipe(FuzzInput* in);

// The input that ReadRecordRecipe reads back as records.
void WriteRecordRecipe(const agenthost::RecordSet& records, FuzzOutput* out);

}  // namespace dovin::fuzz

#endif  // DOVIN_FUZZ_RECORD_RECIPE_H_
