# cmake -DROOT=<tree> -P check_layers.cmake: fails when a source under ROOT
# includes a header of a folder its own folder may not use, naming the file
# and line of each such include.

cmake_minimum_required(VERSION 3.25)

# What each folder may include besides itself and the standard library.
set(may_host "")
set(may_queries host)
set(may_admin host queries)
set(may_deadlock host queries)
set(may_forward host queries)
set(may_plugin host queries admin deadlock forward)
set(may_agenthost host)
set(may_testing host)
# Tests beside the library's code also use the doubles; the proofs across
# the whole library, the fuzzers and the benchmarks may use every part.
set(tested_with_doubles queries admin deadlock forward plugin)
set(may_robustness host queries admin deadlock forward plugin testing agenthost)
set(may_winhost host queries admin deadlock forward plugin testing robustness)
set(may_fuzz host queries admin deadlock forward plugin testing agenthost)
set(may_bench host queries admin deadlock forward plugin testing agenthost)

set(folders host queries admin deadlock forward plugin agenthost testing
            robustness winhost fuzz bench)
# Folders without sources of the product.
set(ignored build cmake docs scripts)

if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source tree> -P check_layers.cmake")
endif()

file(GLOB_RECURSE sources RELATIVE ${ROOT} LIST_DIRECTORIES false
     ${ROOT}/*.cpp ${ROOT}/*.cc ${ROOT}/*.h)
list(SORT sources)

set(faults "")
foreach(source IN LISTS sources)
  string(REGEX MATCH "^[^/]+" folder "${source}")
  if(folder STREQUAL source OR folder IN_LIST ignored OR folder MATCHES "^[.]")
    continue()
  endif()
  if(NOT folder IN_LIST folders)
    list(APPEND faults "${source}: folder ${folder} is in no layer")
    continue()
  endif()
  set(allowed ${may_${folder}} ${folder})
  if(source MATCHES "_test[.]cpp$" AND folder IN_LIST tested_with_doubles)
    list(APPEND allowed testing)
  endif()

  file(STRINGS ${ROOT}/${source} lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">]")
      continue()
    endif()
    set(header "${CMAKE_MATCH_1}")
    string(REGEX MATCH "^[^/]+" target "${header}")
    if(target STREQUAL header OR NOT target IN_LIST folders)
      continue()
    endif()
    if(NOT target IN_LIST allowed)
      list(APPEND faults "${source}:${number}: ${folder} may not include ${header}")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" report)
  message(FATAL_ERROR "includes outside the layers:\n${report}")
endif()
list(LENGTH sources count)
message(STATUS "${count} sources, every include within its layer")
