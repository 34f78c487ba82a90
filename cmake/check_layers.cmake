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
set(may_testing host)
# The agent host's rooms, each a folder of agenthost/, from the bottom up; of
# the library they use host/ alone. Nothing below the command includes it.
set(agenthost_rooms boundary test_support oracle_sql lab workload text records messages calls
                    printers picture serve command)
set(may_agenthost/boundary "")
set(may_agenthost/test_support "")
set(may_agenthost/oracle_sql "")
set(may_agenthost/lab host agenthost/oracle_sql)
set(may_agenthost/workload host agenthost/lab)
set(may_agenthost/text agenthost/lab)
set(may_agenthost/records host agenthost/boundary agenthost/text)
set(may_agenthost/messages host agenthost/boundary agenthost/text agenthost/records)
set(may_agenthost/calls host agenthost/boundary agenthost/text agenthost/records
                        agenthost/messages agenthost/lab)
set(may_agenthost/printers agenthost/text agenthost/records agenthost/calls)
set(may_agenthost/picture agenthost/text agenthost/records)
set(may_agenthost/serve host agenthost/text agenthost/records agenthost/calls
                        agenthost/printers agenthost/picture)
set(may_agenthost/command host agenthost/boundary agenthost/text agenthost/records
                          agenthost/calls agenthost/printers agenthost/picture
                          agenthost/serve agenthost/lab agenthost/workload)
# Tests beside the library's code also use the doubles, and the agent host's
# tests, fixtures and tests/ folders its test support; the proofs across the
# whole library, the fuzzers and the benchmarks may use every part
# ("agenthost" standing for all its rooms).
set(tested_with_doubles queries admin deadlock forward plugin)
set(may_robustness host queries admin deadlock forward plugin testing agenthost)
set(may_winhost host queries admin deadlock forward plugin testing robustness)
set(may_fuzz host queries admin deadlock forward plugin testing agenthost)
set(may_bench host queries admin deadlock forward plugin testing agenthost)

set(folders host queries admin deadlock forward plugin testing robustness winhost fuzz bench)
foreach(room IN LISTS agenthost_rooms)
  list(APPEND folders agenthost/${room})
endforeach()
# Folders without sources of the product.
set(ignored build cmake docs scripts)

# layer_of(PATH VARIABLE): the folder of the table that PATH lies in: the top
# folder, or for the agent host its room.
function(layer_of path variable)
  string(REGEX MATCH "^agenthost/[^/]+/" room "${path}")
  if(room)
    string(REGEX REPLACE "/$" "" room "${room}")
    set(${variable} "${room}" PARENT_SCOPE)
  else()
    string(REGEX MATCH "^[^/]+" top "${path}")
    set(${variable} "${top}" PARENT_SCOPE)
  endif()
endfunction()

if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source tree> -P check_layers.cmake")
endif()

file(GLOB_RECURSE sources RELATIVE ${ROOT} LIST_DIRECTORIES false
     ${ROOT}/*.cpp ${ROOT}/*.cc ${ROOT}/*.h)
list(SORT sources)

set(faults "")
foreach(source IN LISTS sources)
  layer_of("${source}" folder)
  if(folder STREQUAL source OR folder IN_LIST ignored OR folder MATCHES "^[.]")
    continue()
  endif()
  if(NOT folder IN_LIST folders)
    list(APPEND faults "${source}: folder ${folder} is in no layer")
    continue()
  endif()
  set(allowed ${may_${folder}} ${folder})
  if("agenthost" IN_LIST allowed)
    foreach(room IN LISTS agenthost_rooms)
      list(APPEND allowed agenthost/${room})
    endforeach()
  endif()
  if(source MATCHES "_test[.]cpp$" AND folder IN_LIST tested_with_doubles)
    list(APPEND allowed testing)
  endif()
  if(folder MATCHES "^agenthost/" AND source MATCHES "(_test[.]cpp|_fixture[.](cpp|h))$|/tests/")
    list(APPEND allowed agenthost/test_support)
  endif()

  file(STRINGS ${ROOT}/${source} lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">]")
      continue()
    endif()
    set(header "${CMAKE_MATCH_1}")
    layer_of("${header}" target)
    if(target STREQUAL header OR NOT target IN_LIST folders)
      continue()
    endif()
    if(NOT target IN_LIST allowed)
      list(APPEND faults "${source}:${number}: ${folder} may not include ${header}")
    endif()
  endforeach()
endforeach()

if(faults)
  # Unformatted, so that each fault stays one line however long.
  list(JOIN faults "\n" report)
  message(NOTICE "includes outside the layers:\n${report}")
  list(LENGTH faults count)
  message(FATAL_ERROR "the layers are broken in ${count} places")
endif()
list(LENGTH sources count)
message(STATUS "${count} sources, every include within its layer")
