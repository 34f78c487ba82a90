# cmake -DSOURCE=<tree> -DBINARY=<build> -DFLOOR=<percent> -P coverage_report.cmake:
# prints the line and branch coverage of each folder of the library from the
# counts its tests left in BINARY, then the library's whole, and fails when
# the library's line coverage is below FLOOR. The counts are deleted once read.

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE OR NOT BINARY OR NOT FLOOR MATCHES "^[0-9]+[.][0-9]$")
  message(FATAL_ERROR "usage: cmake -DSOURCE=<tree> -DBINARY=<build> -DFLOOR=<percent, one decimal> -P coverage_report.cmake")
endif()

set(folders plugin queries admin deadlock forward)

find_program(GCOVR gcovr REQUIRED)
set(summary ${BINARY}/coverage-summary.json)
set(filters "")
foreach(folder IN LISTS folders)
  list(APPEND filters --filter "${SOURCE}/${folder}/")
endforeach()
# Branches that only an exception thrown through a call can take, and those
# the compiler marks unreachable, are the compiler's, not the library's.
execute_process(
  COMMAND ${GCOVR} --root ${SOURCE} --object-directory ${BINARY} ${filters}
          --exclude ".*_test[.]cpp$" --exclude-throw-branches --exclude-unreachable-branches
          --json-summary ${summary} --txt ${BINARY}/coverage-files.txt --delete
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gcovr failed")
endif()

file(READ ${summary} json)
string(JSON file_count LENGTH "${json}" files)
foreach(folder IN LISTS folders)
  set(lines_${folder} 0)
  set(covered_${folder} 0)
  set(branches_${folder} 0)
  set(taken_${folder} 0)
endforeach()
math(EXPR last "${file_count} - 1")
foreach(at RANGE ${last})
  string(JSON name GET "${json}" files ${at} filename)
  string(REGEX MATCH "^[^/]+" folder "${name}")
  foreach(field lines:line_total covered:line_covered branches:branch_total taken:branch_covered)
    string(REPLACE ":" ";" field "${field}")
    list(GET field 0 sum)
    list(GET field 1 key)
    string(JSON value GET "${json}" files ${at} ${key})
    math(EXPR ${sum}_${folder} "${${sum}_${folder}} + ${value}")
  endforeach()
endforeach()

# percent(PART WHOLE VARIABLE): PART of WHOLE in per cent, to one decimal,
# rounded down so that a floor is never met by rounding.
function(percent part whole variable)
  if(whole EQUAL 0)
    set(${variable} "-" PARENT_SCOPE)
    return()
  endif()
  math(EXPR tenths "${part} * 1000 / ${whole}")
  math(EXPR units "${tenths} / 10")
  math(EXPR tenth "${tenths} % 10")
  set(${variable} "${units}.${tenth}" PARENT_SCOPE)
endfunction()

# row(NAME LINES COVERED BRANCHES TAKEN): one line of the table.
function(row name lines covered branches taken)
  percent(${covered} ${lines} line_percent)
  percent(${taken} ${branches} branch_percent)
  string(LENGTH "${name}" width)
  math(EXPR pad "10 - ${width}")
  string(REPEAT " " ${pad} padding)
  message(NOTICE "${name}${padding}lines ${line_percent}% (${covered}/${lines})"
                 "   branches ${branch_percent}% (${taken}/${branches})")
endfunction()

set(all_lines 0)
set(all_covered 0)
set(all_branches 0)
set(all_taken 0)
message(NOTICE "coverage of the library by its tests (${BINARY}/coverage-files.txt has each file):")
foreach(folder IN LISTS folders)
  row(${folder}/ ${lines_${folder}} ${covered_${folder}} ${branches_${folder}} ${taken_${folder}})
  math(EXPR all_lines "${all_lines} + ${lines_${folder}}")
  math(EXPR all_covered "${all_covered} + ${covered_${folder}}")
  math(EXPR all_branches "${all_branches} + ${branches_${folder}}")
  math(EXPR all_taken "${all_taken} + ${taken_${folder}}")
endforeach()
row(library ${all_lines} ${all_covered} ${all_branches} ${all_taken})

if(all_lines EQUAL 0)
  message(FATAL_ERROR "no counts found in ${BINARY}: run the tests first")
endif()
percent(${all_covered} ${all_lines} line_percent)
if(line_percent VERSION_LESS FLOOR)
  message(FATAL_ERROR "the library's line coverage fell to ${line_percent}%, below its floor of ${FLOOR}%")
endif()
message(NOTICE "line coverage ${line_percent}%, at or above its floor of ${FLOOR}%")
