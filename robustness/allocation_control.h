#ifndef DOVIN_ROBUSTNESS_ALLOCATION_CONTROL_H_
#define DOVIN_ROBUSTNESS_ALLOCATION_CONTROL_H_

// The allocation-failure build of the library exports, beside its six entry
// points, these two, which steer its own operator new. Nothing outside the
// library (the host, the tests' doubles) is counted or failed.
extern "C" {
// Counts the library's allocations from 0 on; the first-th throws
// std::bad_alloc, and when persistent is nonzero every one after it too.
// first 0: only counts.
typedef void (*FailAllocationsFunction)(long first, int persistent);
// The allocations counted since the last FailAllocations.
typedef long (*AllocationCountFunction)(void);
}

inline constexpr char kFailAllocationsName[] = "DovinFailAllocations";
inline constexpr char kAllocationCountName[] = "DovinAllocationCount";

#endif  // DOVIN_ROBUSTNESS_ALLOCATION_CONTROL_H_
