# Sources of host/engine: layout loader, report (fields, labels, sections), band layout,
# pages and paginator, run attachments, parameter screen, standard header, trace, live-report
# registry and the run.
find_package(nlohmann_json REQUIRED)

target_sources(host_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/band_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/base_dll.cpp
  ${CMAKE_CURRENT_LIST_DIR}/continued_headings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/folder_output.cpp
  ${CMAKE_CURRENT_LIST_DIR}/header.cpp
  ${CMAKE_CURRENT_LIST_DIR}/label.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layout_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/name_index.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paginator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parameter_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_declarations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_fields.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_pages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run_attachments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screen_params.cpp
  ${CMAKE_CURRENT_LIST_DIR}/trace.cpp
)
target_link_libraries(host_objects PUBLIC nlohmann_json::nlohmann_json)

