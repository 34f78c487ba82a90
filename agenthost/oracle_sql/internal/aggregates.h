#ifndef AGENTHOST_ORACLE_SQL_INTERNAL_AGGREGATES_H_
#define AGENTHOST_ORACLE_SQL_INTERNAL_AGGREGATES_H_

#include <sqlite3.h>

namespace agenthost {
namespace internal {

// MEDIAN(x), oracle_percentile_cont(p, x, descending),
// oracle_percentile_disc(p, x, descending) and
// oracle_listagg(value, separator, key, descending), which the translator
// writes for PERCENTILE_... and LISTAGG ... WITHIN GROUP (ORDER BY key).
int RegisterOracleAggregates(sqlite3* db);

}  // namespace internal
}  // namespace agenthost

#endif  // AGENTHOST_ORACLE_SQL_INTERNAL_AGGREGATES_H_
