# cmake -DROOT=<tree> -P check_layers.cmake: fails when a source under ROOT
# includes a header of a folder its own folder may not use by the table of
# layers.cmake, naming the file and line of each such include.

cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)
set(folders ${layer_folders})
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
    list(APPEND allowed ${test_doubles})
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
