/*
 * Translates fuzzer bytes into waiter edges and marked sessions, and such a script back into
 * bytes. After one byte for the database mode, the reader takes steps until the input or the room
 * for edges runs out; the first byte of a step selects its kind, the rest are operands. The writer
 * needs only the any-edge and mark steps, so its bytes can differ from those that first produced
 * the script.
 */
#include "fuzz/deadlock_script.h"

namespace dovin::fuzz {
namespace {

enum Step : uint8_t {
  kSmallEdge = 0,
  kAnyEdge = 1,
  kRepeat = 2,
  kSelfWait = 3,
  kChain = 4,
  kMark = 5,
  kStepCount = 6,
};

constexpr int32_t kIdRange = kLargestId - kSmallestId + 1;
// Chains start at multiples of this, so that some of them overlap.
constexpr int32_t kChainSpacing = 16;

// The range holds 20 ids, so byte 25 gives -2 + 5 = 3, and SmallIdByte(3) gives 5, which reads
// back as 3.
int32_t SmallId(FuzzInput* in) { return kSmallestId + in->Byte() % kIdRange; }
uint8_t SmallIdByte(int32_t id) { return static_cast<uint8_t>(id - kSmallestId); }

void AddChain(FuzzInput* in, DeadlockScript* script) {
  const int32_t first = SmallId(in) * kChainSpacing;
  const int32_t length = in->Byte();
  const int32_t back = in->Byte();
  for (int32_t i = 0; i < length && script->edges.size() < kMostEdges; ++i) {
    script->edges.push_back({first + i, first + i + 1});
  }
  // The chain's end waits for the session back places after first. With length 3, back 1 closes a
  // cycle of three, back 3 makes the end wait for itself, and a larger back leaves the chain open.
  if (back <= length && script->edges.size() < kMostEdges) {
    script->edges.push_back({first + length, first + back});
  }
}

}  // namespace

DeadlockScript ReadDeadlockScript(FuzzInput* in) {
  DeadlockScript script;
  script.database = static_cast<DeadlockScript::Database>(in->Byte() % 3);
  auto& edges = script.edges;
  while (!in->empty() && edges.size() < kMostEdges) {
    switch (in->Byte() % kStepCount) {
      case kSmallEdge: {
        const int32_t waiting = SmallId(in);
        edges.push_back({waiting, SmallId(in)});
        break;
      }
      case kAnyEdge: {
        const int32_t waiting = in->Int();
        edges.push_back({waiting, in->Int()});
        break;
      }
      case kRepeat: {
        // Read even when there is no edge to repeat, so the step always takes the same number of
        // bytes.
        const uint16_t which = in->U16();
        if (!edges.empty()) edges.push_back(edges[which % edges.size()]);
        break;
      }
      case kSelfWait: {
        const int32_t session = SmallId(in);
        edges.push_back({session, session});
        break;
      }
      case kChain:
        AddChain(in, &script);
        break;
      case kMark: {
        const bool fails = in->Byte() & 1;
        (fails ? script.failing : script.vanished).insert(SmallId(in));
        break;
      }
    }
  }
  return script;
}

void WriteDeadlockScript(const DeadlockScript& script, FuzzOutput* out) {
  out->Byte(script.database);
  for (const auto& [waiting, holding] : script.edges) {
    out->Byte(kAnyEdge);
    out->Int(waiting);
    out->Int(holding);
  }
  for (int32_t session : script.vanished) {
    out->Byte(kMark);
    out->Byte(0);
    out->Byte(SmallIdByte(session));
  }
  for (int32_t session : script.failing) {
    out->Byte(kMark);
    out->Byte(1);
    out->Byte(SmallIdByte(session));
  }
}

}  // namespace dovin::fuzz
