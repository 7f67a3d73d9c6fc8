# Sources of platform/render.
target_sources(host_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ordered_blocks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/output_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/output_registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/section_sink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spill_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/csv/csv_sink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf/font_face.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf/pdf_merge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf/pdf_parallel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf/pdf_renderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rows/printed_values.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rows/report_rows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text/text_renderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xlsx/xlsx_sink.cpp)

pkg_check_modules(PANGOCAIRO REQUIRED IMPORTED_TARGET pangocairo cairo-pdf harfbuzz)
pkg_check_modules(QPDF REQUIRED IMPORTED_TARGET libqpdf)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
target_link_libraries(host_objects PUBLIC PkgConfig::PANGOCAIRO PkgConfig::QPDF
  PkgConfig::XLSXWRITER)

# qpdf's headers do not compile as C++20 with clang 14 and GCC 12's library (a vector of a type
# still incomplete there); the merge needs nothing newer than C++17.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/pdf/pdf_merge.cpp
    PROPERTIES COMPILE_OPTIONS "-std=c++17")
endif()
