# Writes one file from several, in the order given: the kept libraries as
# they are, then the console's own; with WRAP, the console's scripts go
# inside one strict function, so that they share a scope and leave nothing
# global.
# Usage: cmake -DLIBRARIES=a.js;... -DSOURCES=b.js;... [-DWRAP=ON] -DOUTPUT=out -P bundle.cmake
set(text "")
foreach(library IN LISTS LIBRARIES)
  file(READ "${library}" part)
  # Its source map is not shipped.
  string(REGEX REPLACE "\n(//|/\\*)# sourceMappingURL=[^\n]*" "" part "${part}")
  string(APPEND text "${part}\n")
endforeach()
if(WRAP)
  string(APPEND text "(() => {\n'use strict';\n")
endif()
foreach(source IN LISTS SOURCES)
  file(READ "${source}" part)
  string(APPEND text "${part}\n")
endforeach()
if(WRAP)
  string(APPEND text "})();\n")
endif()
file(WRITE "${OUTPUT}" "${text}")
