# Sources of platform/render.
target_sources(host_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/output_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/output_registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf/deflater.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf/embedded_font.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf/font_program.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf/ordered_batches.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf/page_content.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf/pdf_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf/pdf_renderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf/pdf_syntax.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf/text_operators.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf/text_shaper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text/text_renderer.cpp)

pkg_check_modules(PDF_LIBS REQUIRED IMPORTED_TARGET harfbuzz harfbuzz-subset fontconfig zlib)
target_link_libraries(host_objects PUBLIC PkgConfig::PDF_LIBS)
