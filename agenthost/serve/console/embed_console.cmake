# The console's files as texts of the binary.
set(console_embedded)
foreach(asset index.html:kConsoleHtml console.js:kConsoleJs console.css:kConsoleCss)
  string(REPLACE ":" ";" asset ${asset})
  list(GET asset 0 file)
  list(GET asset 1 symbol)
  set(embedded ${CMAKE_CURRENT_BINARY_DIR}/console/${file}.cpp)
  add_custom_command(
    OUTPUT ${embedded}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${CMAKE_CURRENT_SOURCE_DIR}/console/${file}
            -DOUTPUT=${embedded} -DSYMBOL=${symbol}
            -P ${PROJECT_SOURCE_DIR}/agenthost/lab/embed_text.cmake
    DEPENDS console/${file} ${PROJECT_SOURCE_DIR}/agenthost/lab/embed_text.cmake
    VERBATIM)
  list(APPEND console_embedded ${embedded})
endforeach()
