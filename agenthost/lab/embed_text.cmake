# Writes a C++ source that holds a text file's bytes as a NUL-terminated
# array, so that the lab can be made from the seed without any file at hand.
# Usage: cmake -DINPUT=file -DOUTPUT=file.cpp -DSYMBOL=kName -P embed_text.cmake
file(READ "${INPUT}" bytes HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${bytes}")
file(WRITE "${OUTPUT}"
  "// Made at build time from ${INPUT}; do not edit.\n"
  "namespace agenthost {\n"
  "extern const char ${SYMBOL}[] = {${bytes} '\\0'};\n"
  "}  // namespace agenthost\n")
