# Sources of host/render.
target_sources(host_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ordered_blocks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/output_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/output_registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/renderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/section_sink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spill_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/csv/csv_sink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf/deflater.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf/embedded_font.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf/font_program.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf/page_content.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf/pdf_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf/pdf_renderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf/pdf_syntax.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf/text_operators.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf/text_shaper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rows/composite_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rows/printed_values.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rows/report_rows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rows/row_declarations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rows/undeclared_rows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text/text_renderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xlsx/workbook_readback.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xlsx/xlsx_sink.cpp)

pkg_check_modules(PDF_LIBS REQUIRED IMPORTED_TARGET harfbuzz harfbuzz-subset fontconfig zlib)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter minizip)
target_link_libraries(host_objects PUBLIC PkgConfig::PDF_LIBS PkgConfig::XLSXWRITER)
