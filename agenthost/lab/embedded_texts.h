#ifndef AGENTHOST_LAB_EMBEDDED_TEXTS_H_
#define AGENTHOST_LAB_EMBEDDED_TEXTS_H_

namespace agenthost {

// seed.sql and dictionary.sql as they were when the library was built.
extern const char kSeedSql[];
extern const char kDictionarySql[];

}  // namespace agenthost

#endif  // AGENTHOST_LAB_EMBEDDED_TEXTS_H_
