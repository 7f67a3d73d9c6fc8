# Sources of host/rtl.
target_sources(host_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/business_days.cpp
  ${CMAKE_CURRENT_LIST_DIR}/calendar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/date_time.cpp
  ${CMAKE_CURRENT_LIST_DIR}/errors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_contents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_error.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hex_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/iso_date.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/number_format.cpp
  ${CMAKE_CURRENT_LIST_DIR}/number_parse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rtl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scratch_folder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/signal_cleanup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/temporary_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/source_date.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/utf8.cpp)
