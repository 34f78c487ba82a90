# The table of layers, read by the build and by the include check alike:
# which folders each folder's code may use besides itself and the standard
# library. dovin_layer_links links a folder's target to exactly the targets
# of these folders, and check_layers.cmake refuses every include outside
# them. A new room is one line of agenthost_rooms and its may_ line here.

# The library and what its tests stand on, from the bottom up.
set(library_folders host capture queries admin deadlock forward plugin testing)
set(may_host "")
set(may_capture "")
set(may_queries host)
set(may_admin host queries)
set(may_deadlock host queries)
set(may_forward host queries)
set(may_plugin host queries admin deadlock forward)
set(may_testing host capture)
# The agent host's rooms, each a folder of agenthost/, from the bottom up; of
# the library they use host/ alone. Nothing below the command includes it.
set(agenthost_rooms boundary test_support text oracle_sql lab workload records messages calls
                    printers picture serve command)
set(may_agenthost/boundary "")
set(may_agenthost/test_support "")
set(may_agenthost/text "")
set(may_agenthost/oracle_sql "")
set(may_agenthost/lab host agenthost/boundary agenthost/text agenthost/oracle_sql)
set(may_agenthost/workload host agenthost/text agenthost/lab)
set(may_agenthost/records host agenthost/boundary agenthost/text)
set(may_agenthost/messages host agenthost/boundary agenthost/text agenthost/records)
set(may_agenthost/calls host agenthost/boundary agenthost/text agenthost/records
                        agenthost/messages agenthost/lab)
set(may_agenthost/printers agenthost/text agenthost/records agenthost/calls)
set(may_agenthost/picture agenthost/text agenthost/records)
set(may_agenthost/serve host agenthost/text agenthost/records agenthost/calls
                        agenthost/printers agenthost/picture)
set(may_agenthost/command host capture agenthost/boundary agenthost/text agenthost/records
                          agenthost/calls agenthost/printers agenthost/picture
                          agenthost/serve agenthost/lab agenthost/workload)
# Folders whose code is built into the targets that use it, so none links it.
set(layers_without_target agenthost/test_support)
# Tests beside the library's code also use the doubles, and the agent host's
# tests, fixtures and tests/ folders its test support; the proofs across the
# whole library, the fuzzers and the benchmarks may use every part
# ("agenthost" standing for all its rooms) and link what each binary needs.
set(tested_with_doubles queries admin deadlock forward plugin)
set(test_doubles testing capture)
set(may_robustness host capture queries admin deadlock forward plugin testing agenthost)
set(may_winhost host capture queries admin deadlock forward plugin testing robustness)
set(may_fuzz host queries admin deadlock forward plugin testing agenthost)
set(may_bench host queries admin deadlock forward plugin testing agenthost)

set(layer_folders ${library_folders} robustness winhost fuzz bench)
foreach(room IN LISTS agenthost_rooms)
  list(APPEND layer_folders agenthost/${room})
endforeach()

# layer_target(FOLDER VARIABLE): the target that FOLDER builds: dovin_<folder>
# for the library's folders, agenthost_<room> for the agent host's rooms and
# agenthost itself for the command.
function(layer_target folder variable)
  if(folder STREQUAL "agenthost/command")
    set(${variable} agenthost PARENT_SCOPE)
  elseif(folder MATCHES "^agenthost/(.+)$")
    set(${variable} agenthost_${CMAKE_MATCH_1} PARENT_SCOPE)
  else()
    set(${variable} dovin_${folder} PARENT_SCOPE)
  endif()
endfunction()

# dovin_layer_links(TARGET): TARGET, the target of the folder whose
# CMakeLists.txt calls this, linked to the targets of every folder the table
# lets that folder use, which must already be made (folders are added bottom
# up), and including from the tree's root as every folder does.
function(dovin_layer_links target)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT folder IN_LIST layer_folders)
    message(FATAL_ERROR "${folder} is in no layer of cmake/layers.cmake")
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  elseif(type STREQUAL "EXECUTABLE")
    set(scope PRIVATE)
  else()
    set(scope PUBLIC)
  endif()
  target_include_directories(${target} ${scope} ${PROJECT_SOURCE_DIR})
  foreach(used IN LISTS may_${folder})
    if(used IN_LIST layers_without_target)
      continue()
    endif()
    layer_target(${used} used_target)
    if(NOT TARGET ${used_target})
      message(FATAL_ERROR "${folder} uses ${used}, whose target ${used_target} is not made yet")
    endif()
    target_link_libraries(${target} ${scope} ${used_target})
  endforeach()
endfunction()
