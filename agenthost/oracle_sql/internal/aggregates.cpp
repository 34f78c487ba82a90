/*
 * Adds to a SQLite connection the aggregates that need a whole group at once: median, the two
 * percentiles and ordered text joining. Each step function only collects a row's value into a heap
 * object, whose pointer lies in SQLite's aggregate context; the final function takes that object
 * over, sorts, computes and deletes it. Median and the continuous percentile share one final
 * function, with median fixed at the fraction 0.5. Registration has to come before any statement
 * that calls these functions is prepared on the connection.
 */
#include "agenthost/oracle_sql/internal/aggregates.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace agenthost {
namespace internal {

namespace {

// The rows an aggregate has seen, kept in SQLite's aggregate context as a
// pointer that the final step deletes.
template <typename State>
State* StateOf(sqlite3_context* context, bool create) {
  // SQLite zero-fills this memory when it first hands it out, so a null slot means that no state
  // exists yet. Asking with size 0 allocates nothing and gives null if no step ran for the group.
  auto** slot = static_cast<State**>(sqlite3_aggregate_context(context, create ? sizeof(State*) : 0));
  if (slot == nullptr) return nullptr;
  if (*slot == nullptr && create) *slot = new (std::nothrow) State();
  return *slot;
}

// Emptying the slot moves ownership to the caller, who must delete the state on each way out. The
// result is null for a group without rows.
template <typename State>
State* TakeState(sqlite3_context* context) {
  State* state = StateOf<State>(context, false);
  if (state != nullptr) *static_cast<State**>(sqlite3_aggregate_context(context, 0)) = nullptr;
  return state;
}

struct Numbers {
  double fraction = 0.5;
  bool descending = false;
  std::vector<double> values;
};

void CollectNumber(sqlite3_context* context, sqlite3_value* value, double fraction, bool descending) {
  Numbers* state = StateOf<Numbers>(context, true);
  if (state == nullptr) return sqlite3_result_error_nomem(context);
  // Fraction and direction are overwritten by each row, so the last row decides; they are meant to
  // be constant in a group. They are set even when the value is NULL and not collected.
  state->fraction = fraction;
  state->descending = descending;
  if (sqlite3_value_type(value) != SQLITE_NULL) state->values.push_back(sqlite3_value_double(value));
}

void MedianStep(sqlite3_context* context, int, sqlite3_value** argv) { CollectNumber(context, argv[0], 0.5, false); }

void PercentileStep(sqlite3_context* context, int, sqlite3_value** argv) {
  const double fraction = sqlite3_value_double(argv[0]);
  if (fraction < 0 || fraction > 1) {
    return sqlite3_result_error(context, "ORA-30493: The percentile value should be a number between 0 and 1.", -1);
  }
  CollectNumber(context, argv[1], fraction, sqlite3_value_int(argv[2]) != 0);
}

void ResultNumber(sqlite3_context* context, double value) {
  // Whole results go back as integers, so 30.0 is returned as 30. The bound lies under 2^53, about
  // 9.007e15, where each whole double converts to a 64-bit integer exactly.
  if (value == std::floor(value) && std::fabs(value) < 9.0e15) {
    sqlite3_result_int64(context, static_cast<sqlite3_int64>(value));
  } else {
    sqlite3_result_double(context, value);
  }
}

// PERCENTILE_CONT: between the two rows around the place fraction*(n-1).
void ContinuousFinal(sqlite3_context* context) {
  Numbers* state = TakeState<Numbers>(context);
  if (state == nullptr || state->values.empty()) {
    // Deleting a null pointer does nothing, so this branch serves both a missing state and a group
    // of NULLs only.
    delete state;
    return sqlite3_result_null(context);
  }
  std::vector<double>& v = state->values;
  std::sort(v.begin(), v.end());
  if (state->descending) std::reverse(v.begin(), v.end());
  // For 10, 20, 40, 80 and fraction 0.5 the place is 1.5, so below is 1, above is 2 and the value
  // is 20 + 0.5 * 20 = 30. A whole place makes both indexes equal and needs no interpolation.
  const double place = state->fraction * static_cast<double>(v.size() - 1);
  const size_t below = static_cast<size_t>(std::floor(place));
  const size_t above = static_cast<size_t>(std::ceil(place));
  const double value = below == above ? v[below] : v[below] + (place - below) * (v[above] - v[below]);
  delete state;
  ResultNumber(context, value);
}

// PERCENTILE_DISC: the first row whose cumulative share reaches fraction.
void DiscreteFinal(sqlite3_context* context) {
  Numbers* state = TakeState<Numbers>(context);
  if (state == nullptr || state->values.empty()) {
    delete state;
    return sqlite3_result_null(context);
  }
  std::vector<double>& v = state->values;
  std::sort(v.begin(), v.end());
  if (state->descending) std::reverse(v.begin(), v.end());
  // For 10, 20, 40, 80 and fraction 0.5 this is 2, so index 1 gives 20, a value that is in the
  // group. Fraction 0 gives 0, which the next line keeps from wrapping below zero.
  size_t index = static_cast<size_t>(std::ceil(state->fraction * static_cast<double>(v.size())));
  index = index == 0 ? 0 : index - 1;
  const double value = v[std::min(index, v.size() - 1)];
  delete state;
  ResultNumber(context, value);
}

// Both forms of each key are kept because the way to compare them is known only after the last
// row: one text key turns numeric_keys off for the whole group.
struct Texts {
  std::string separator;
  bool descending = false;
  bool numeric_keys = true;
  // (key, value); the key's text, or its number for numeric keys
  std::vector<std::pair<std::pair<double, std::string>, std::string>> rows;
};

void ListaggStep(sqlite3_context* context, int, sqlite3_value** argv) {
  Texts* state = StateOf<Texts>(context, true);
  if (state == nullptr) return sqlite3_result_error_nomem(context);
  if (sqlite3_value_type(argv[1]) != SQLITE_NULL) {
    state->separator = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
  }
  state->descending = sqlite3_value_int(argv[3]) != 0;
  // NULL values are left out of the list and get no separator, but separator and direction have
  // been taken from their row already.
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
  // The type is read before sqlite3_value_text, as that call may convert the value and so change
  // what its type is reported to be.
  const int key_type = sqlite3_value_type(argv[2]);
  if (key_type == SQLITE_TEXT || key_type == SQLITE_BLOB) state->numeric_keys = false;
  const unsigned char* key_text = sqlite3_value_text(argv[2]);
  state->rows.push_back({{sqlite3_value_double(argv[2]), key_text != nullptr ? reinterpret_cast<const char*>(key_text) : ""},
                         reinterpret_cast<const char*>(sqlite3_value_text(argv[0]))});
}

void ListaggFinal(sqlite3_context* context) {
  Texts* state = TakeState<Texts>(context);
  if (state == nullptr || state->rows.empty()) {
    delete state;
    return sqlite3_result_null(context);
  }
  const bool numeric = state->numeric_keys;
  // Equal keys keep their order of arrival, which matters when the key is NULL in each row.
  // Descending order swaps the comparison instead of reversing the result, so ties stay in that
  // order too. Numeric keys put 9 before 10, text keys "10" before "9".
  std::stable_sort(state->rows.begin(), state->rows.end(), [&](const auto& a, const auto& b) {
    const bool less = numeric ? a.first.first < b.first.first : a.first.second < b.first.second;
    const bool greater = numeric ? a.first.first > b.first.first : a.first.second > b.first.second;
    return state->descending ? greater : less;
  });
  std::string joined;
  for (size_t i = 0; i < state->rows.size(); ++i) {
    if (i > 0) joined += state->separator;
    joined += state->rows[i].second;
  }
  delete state;
  sqlite3_result_text(context, joined.data(), static_cast<int>(joined.size()), SQLITE_TRANSIENT);
}

struct Aggregate {
  const char* name;
  int arguments;
  void (*step)(sqlite3_context*, int, sqlite3_value**);
  void (*final)(sqlite3_context*);
};

// SQLite finds a function by name and argument count, so the counts must match the calls that the
// translator writes.
const Aggregate kAggregates[] = {
    {"median", 1, MedianStep, ContinuousFinal},
    {"oracle_percentile_cont", 3, PercentileStep, ContinuousFinal},
    {"oracle_percentile_disc", 3, PercentileStep, DiscreteFinal},
    {"oracle_listagg", 4, ListaggStep, ListaggFinal},
};

}  // namespace

int RegisterOracleAggregates(sqlite3* db) {
  for (const Aggregate& aggregate : kAggregates) {
    // A null scalar function with step and final given makes this an aggregate. No window
    // callbacks are passed, so it cannot be used with OVER.
    const int rc = sqlite3_create_function_v2(db, aggregate.name, aggregate.arguments,
                                              SQLITE_UTF8 | SQLITE_INNOCUOUS | SQLITE_DETERMINISTIC, nullptr, nullptr,
                                              aggregate.step, aggregate.final, nullptr);
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

}  // namespace internal
}  // namespace agenthost
