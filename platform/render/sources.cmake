# Sources of platform/render.
target_sources(host PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/output_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf/font_face.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf/pdf_renderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text/text_renderer.cpp)

pkg_check_modules(PANGOCAIRO REQUIRED IMPORTED_TARGET pangocairo cairo-pdf harfbuzz)
target_link_libraries(host PRIVATE PkgConfig::PANGOCAIRO)
