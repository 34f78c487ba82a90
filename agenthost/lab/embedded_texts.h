#ifndef AGENTHOST_LAB_EMBEDDED_TEXTS_H_
#define AGENTHOST_LAB_EMBEDDED_TEXTS_H_

namespace agenthost {

// seed.sql and dialect.sql as they were when the library was built.
extern const char kSeedSql[];
extern const char kDialectSql[];

}  // namespace agenthost

#endif  // AGENTHOST_LAB_EMBEDDED_TEXTS_H_
