# dovin_library_options(TARGET): the compile options of the library's code.
# Every narrow literal in it is sent to the host, so it is compiled to GBK.
function(dovin_library_options target)
  target_compile_options(${target} PRIVATE -finput-charset=UTF-8)
  # Clang cannot encode literals as GBK; what the fuzzers check (memory,
  # bounds, ownership) does not depend on that encoding.
  if(NOT DOVIN_BUILD_FUZZ)
    target_compile_options(${target} PRIVATE -fexec-charset=GBK)
  endif()
  # The host's interface objects are of the host's own classes, which match
  # ours by layout, not by type identity: the vptr check would stop the
  # library at its first call of any real host. Every other check stays.
  if("undefined" IN_LIST DOVIN_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=vptr)
  endif()
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# dovin_library_layer(TARGET): a layer of the library, set up by its own
# folder and linked to the layers below it that the table lets it use.
function(dovin_library_layer target)
  dovin_library_options(${target})
  dovin_layer_links(${target})
  set_property(GLOBAL APPEND PROPERTY DOVIN_LIBRARY_LAYERS ${target})
endfunction()

# dovin_library_sources(VARIABLE): every source of every layer, as absolute
# paths, for a second build of the whole library.
function(dovin_library_sources variable)
  get_property(layers GLOBAL PROPERTY DOVIN_LIBRARY_LAYERS)
  set(all "")
  foreach(layer IN LISTS layers)
    get_target_property(folder ${layer} SOURCE_DIR)
    get_target_property(sources ${layer} SOURCES)
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder})
      list(APPEND all ${source})
    endforeach()
  endforeach()
  set(${variable} ${all} PARENT_SCOPE)
endfunction()

# dovin_plugin_module(TARGET EXPORTS): TARGET as a host loads it, from bin/,
# exporting exactly what EXPORTS.def (Windows) or EXPORTS.map names.
function(dovin_plugin_module target exports)
  set_target_properties(${target} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin
    RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
  if(WIN32)
    set_target_properties(${target} PROPERTIES PREFIX "")
    target_sources(${target} PRIVATE ${exports}.def)
  else()
    set_target_properties(${target} PROPERTIES LINK_DEPENDS ${exports}.map)
    target_link_options(${target} PRIVATE -Wl,--version-script=${exports}.map)
  endif()
endfunction()
