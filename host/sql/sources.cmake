# Sources of host/sql: the connection interface with its SQLite and PostgreSQL
# implementations, the data services over it, and the schema.
target_sources(host_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/check_digits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/connection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/database_error.cpp
  ${CMAKE_CURRENT_LIST_DIR}/formatters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interval.cpp
  ${CMAKE_CURRENT_LIST_DIR}/literals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/named_parameters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/posting_period.cpp
  ${CMAKE_CURRENT_LIST_DIR}/result_fields.cpp
  ${CMAKE_CURRENT_LIST_DIR}/schema.cpp
  ${CMAKE_CURRENT_LIST_DIR}/schema_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/statements.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tax_control.cpp
  ${CMAKE_CURRENT_LIST_DIR}/postgres/pg_connection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/postgres/pg_errors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/postgres/pg_parameters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/postgres/pg_pipeline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/postgres/pg_types.cpp
  ${CMAKE_CURRENT_LIST_DIR}/postgres/pg_uri.cpp
  ${CMAKE_CURRENT_LIST_DIR}/postgres/pg_wait.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sqlite/declared_type.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sqlite/sqlite_connection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sqlite/row_batches.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sqlite/sqlite_result.cpp)

pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)
target_link_libraries(host_objects PUBLIC PkgConfig::SQLITE3 PkgConfig::LIBPQ)

# schema.sql is the one text of the report's tables, schema_imports.sql that of the imported
# notes' table and schema_reinf.sql that of the EFD-Reinf fields; the library embeds each as a
# string literal.
foreach(script schema schema_imports schema_reinf)
  file(READ ${CMAKE_CURRENT_LIST_DIR}/${script}.sql retidos_schema_sql)
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/generated/${script}_sql.inc
    CONTENT "R\"retidos_schema(@retidos_schema_sql@)retidos_schema\"\n" @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_LIST_DIR}/${script}.sql)
endforeach()
target_include_directories(host_objects PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
