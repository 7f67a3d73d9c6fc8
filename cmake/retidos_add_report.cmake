# A report is a folder under plugins/: its sources, its layout file and one call of
# retidos_add_report in its CMakeLists.txt. The top CMakeLists.txt adds every such folder; the
# command finds the installed reports from their layouts, which name each report's id, title,
# version and library.
#
#   retidos_add_report(<name> LAYOUT <layout.json> SOURCES <source>...)
#
# makes <name>_objetos, an object library of the sources (the tests link the report object
# itself), and <name>, the plug-in: plugins/common's two exports over those objects, with the
# name the layout's report.library gives and nothing else exported (plugins/common/exports.map).
# The plug-in's version (plugins/common/versao.cpp) is the layout's report.version, which may be
# "@PROJECT_VERSION@": the program's, filled in when the layout goes to layouts/ beside the
# library. Both are installed. The sources include their
# headers from the folder that holds plugins/, so a folder copied elsewhere builds as it is.
#
# RETIDOS_REPORT_OUTPUT_DIR (default: the build folder) is where the library and the layout
# go; RETIDOS_REPORT_INSTALL (default ON) installs them. A report made only for the tests sets
# them in its parent folder.
function(retidos_add_report name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "LAYOUT" "SOURCES")
  set(layout ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_LAYOUT})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${layout})
  file(READ ${layout} declarations)
  string(JSON library ERROR_VARIABLE missing GET "${declarations}" report library)
  if(missing OR NOT library MATCHES "^lib([A-Za-z0-9_]+)\\.so$")
    message(FATAL_ERROR "${layout}: report.library deve ser o nome da biblioteca (lib<nome>.so).")
  endif()
  string(JSON version ERROR_VARIABLE missing GET "${declarations}" report version)
  if(missing OR version STREQUAL "")
    message(FATAL_ERROR "${layout}: falta report.version.")
  endif()
  string(CONFIGURE "${version}" version @ONLY)
  set(output_name ${CMAKE_MATCH_1})
  get_filename_component(layout_name ${layout} NAME)
  if(DEFINED RETIDOS_REPORT_OUTPUT_DIR)
    set(output_dir ${RETIDOS_REPORT_OUTPUT_DIR})
  else()
    set(output_dir ${PROJECT_BINARY_DIR})
  endif()
  get_filename_component(root ${CMAKE_CURRENT_SOURCE_DIR}/../.. ABSOLUTE)

  add_library(${name}_objetos OBJECT ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/plugins/common/versao.cpp)
  target_include_directories(${name}_objetos BEFORE PUBLIC ${root})
  target_compile_definitions(${name}_objetos PRIVATE RETIDOS_REPORT_VERSION="${version}")
  target_link_libraries(${name}_objetos PUBLIC host)
  retidos_warnings(${name}_objetos)

  set(exports_map ${PROJECT_SOURCE_DIR}/plugins/common/exports.map)
  add_library(${name} SHARED ${PROJECT_SOURCE_DIR}/plugins/common/exports.cpp)
  target_link_libraries(${name} PRIVATE host ${name}_objetos)
  set_target_properties(${name} PROPERTIES
    PREFIX "lib" OUTPUT_NAME ${output_name}
    LIBRARY_OUTPUT_DIRECTORY ${output_dir}
    INSTALL_RPATH "$ORIGIN"
    RETIDOS_REPORT_FOLDER ${CMAKE_CURRENT_SOURCE_DIR}
    RETIDOS_REPORT_LAYOUT ${output_dir}/layouts/${layout_name})
  target_link_options(${name} PRIVATE -Wl,--version-script=${exports_map})
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${exports_map})
  retidos_warnings(${name})

  configure_file(${layout} ${output_dir}/layouts/${layout_name} @ONLY)
  if(NOT DEFINED RETIDOS_REPORT_INSTALL OR RETIDOS_REPORT_INSTALL)
    install(TARGETS ${name} LIBRARY DESTINATION lib/retidos)
    install(FILES ${output_dir}/layouts/${layout_name} DESTINATION share/retidos/layouts)
  endif()
  # The command depends on every report (app/CMakeLists.txt) and the tests check each one.
  set_property(GLOBAL APPEND PROPERTY RETIDOS_REPORTS ${name})
endfunction()

# Every folder of plugins/ with a CMakeLists.txt is a report (plugins/common has none).
function(retidos_add_report_folders)
  file(GLOB lists CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/plugins/*/CMakeLists.txt)
  foreach(list IN LISTS lists)
    get_filename_component(folder ${list} DIRECTORY)
    add_subdirectory(${folder})
  endforeach()
endfunction()
