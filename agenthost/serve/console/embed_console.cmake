# The console's files as texts of the binary: the page, one script (Debian's
# dygraphs, then the console's scripts in the order they need) and one
# style sheet (dygraphs' and the console's).
find_file(CONSOLE_DYGRAPHS_JS dygraph.min.js PATHS /usr/share/javascript/dygraphs
          NO_DEFAULT_PATH REQUIRED)
find_file(CONSOLE_DYGRAPHS_CSS dygraph.css PATHS /usr/share/javascript/dygraphs
          NO_DEFAULT_PATH REQUIRED)
set(console_scripts dom catalogue table router session_actions overview reports sessions
                    blocking deadlock charts call_form main)
list(TRANSFORM console_scripts PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/console/js/)
list(TRANSFORM console_scripts APPEND .js)
set(console_dir ${CMAKE_CURRENT_BINARY_DIR}/console)
set(console_bundle ${PROJECT_SOURCE_DIR}/agenthost/serve/console/bundle.cmake)
add_custom_command(
  OUTPUT ${console_dir}/console.js
  COMMAND ${CMAKE_COMMAND} "-DLIBRARIES=${CONSOLE_DYGRAPHS_JS}" "-DSOURCES=${console_scripts}"
          -DWRAP=ON -DOUTPUT=${console_dir}/console.js -P ${console_bundle}
  DEPENDS ${console_scripts} ${CONSOLE_DYGRAPHS_JS} ${console_bundle}
  VERBATIM)
add_custom_command(
  OUTPUT ${console_dir}/console.css
  COMMAND ${CMAKE_COMMAND} "-DLIBRARIES=${CONSOLE_DYGRAPHS_CSS}"
          "-DSOURCES=${CMAKE_CURRENT_SOURCE_DIR}/console/console.css"
          -DOUTPUT=${console_dir}/console.css -P ${console_bundle}
  DEPENDS console/console.css ${CONSOLE_DYGRAPHS_CSS} ${console_bundle}
  VERBATIM)

set(console_embedded)
foreach(asset ${CMAKE_CURRENT_SOURCE_DIR}/console/index.html:kConsoleHtml
              ${console_dir}/console.js:kConsoleJs ${console_dir}/console.css:kConsoleCss)
  string(REGEX MATCH "^(.*):([A-Za-z]+)$" pair ${asset})
  set(file ${CMAKE_MATCH_1})
  set(symbol ${CMAKE_MATCH_2})
  get_filename_component(name ${file} NAME)
  set(embedded ${console_dir}/${name}.cpp)
  add_custom_command(
    OUTPUT ${embedded}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${file} -DOUTPUT=${embedded} -DSYMBOL=${symbol}
            -P ${PROJECT_SOURCE_DIR}/agenthost/lab/embed_text.cmake
    DEPENDS ${file} ${PROJECT_SOURCE_DIR}/agenthost/lab/embed_text.cmake
    VERBATIM)
  list(APPEND console_embedded ${embedded})
endforeach()
