# Sources of host/dataset.
target_sources(host_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/column.cpp
  ${CMAKE_CURRENT_LIST_DIR}/column_value.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dataset.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dataset_loader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/field.cpp
  ${CMAKE_CURRENT_LIST_DIR}/filter_binder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/filter_eval.cpp
  ${CMAKE_CURRENT_LIST_DIR}/filter_parser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/row_order.cpp)
