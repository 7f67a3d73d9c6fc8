# The Debian package (cpack -G DEB): what cmake --install puts under the prefix, plus the
# service's unit and settings, the manual page, bash completion, the changelog and copyright.

# The package's version is the project's with the Debian revision of the changelog's latest
# entry, which must be for this version.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/debian/changelog retidos_changelog_top LIMIT_COUNT 1)
if(NOT retidos_changelog_top MATCHES "^retidos \\(([^-]+)-([^)]+)\\)")
  message(FATAL_ERROR "packaging/debian/changelog: a primeira linha não tem versão: ${retidos_changelog_top}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/debian/changelog: acrescente uma entrada para a versão ${PROJECT_VERSION} (a última é ${CMAKE_MATCH_1}).")
endif()
set(CPACK_DEBIAN_PACKAGE_RELEASE ${CMAKE_MATCH_2})

# Compressed as Debian ships them: gzip -9 without a time stamp, so the package is reproducible.
function(retidos_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND gzip -9n -c ${source} > ${output}
    DEPENDS ${source} VERBATIM)
endfunction()
set(retidos_package_dir ${PROJECT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${retidos_package_dir})
configure_file(${CMAKE_CURRENT_LIST_DIR}/man/retidos.1.in ${retidos_package_dir}/retidos.1 @ONLY)
retidos_gzip(${retidos_package_dir}/retidos.1 ${retidos_package_dir}/retidos.1.gz)
retidos_gzip(${CMAKE_CURRENT_LIST_DIR}/debian/changelog ${retidos_package_dir}/changelog.Debian.gz)
add_custom_target(retidos_package_docs ALL DEPENDS
  ${retidos_package_dir}/retidos.1.gz ${retidos_package_dir}/changelog.Debian.gz)

install(FILES ${retidos_package_dir}/retidos.1.gz DESTINATION share/man/man1)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/completion/retidos
  DESTINATION share/bash-completion/completions)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright DESTINATION share/doc/retidos)

# What belongs to the package alone, never to cmake --install into another prefix: the service in
# the system's folders (/etc, /usr/lib/systemd), the Debian changelog and lintian's overrides.
install(FILES ${retidos_package_dir}/changelog.Debian.gz ${CMAKE_CURRENT_LIST_DIR}/doc/administracao.md
  DESTINATION share/doc/retidos COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides
  DESTINATION share/lintian/overrides RENAME retidos COMPONENT debian EXCLUDE_FROM_ALL)
install(PROGRAMS ${CMAKE_CURRENT_LIST_DIR}/systemd/retidos-serve
  DESTINATION lib/retidos COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/systemd/retidos-serve.service
  DESTINATION lib/systemd/system COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/systemd/retidos.default
  DESTINATION /etc/default RENAME retidos COMPONENT debian EXCLUDE_FROM_ALL)
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/"
  "${PROJECT_BINARY_DIR};${PROJECT_NAME};debian;/")

set(CPACK_PACKAGE_NAME retidos)
set(CPACK_PACKAGE_CONTACT "Equipe retidos <retidos@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "withheld-tax report of a bookkeeping office, with a web screen")
# The extended description (CPack puts the summary above it).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "\
The withheld-tax report of a bookkeeping office: for its client companies,
the taxes withheld at source (INSS, IRRF, IRPJ, ISSQN, PIS, COFINS, CSLL) on
their entries and exits, per establishment and tax or fiscal document, printed
to PDF, text, XLSX or CSV from a SQLite file or a PostgreSQL database.
.
The package holds the command retidos (run, screen, check, init-db, demo and
serve, the parameter screen as a web page), its host library and report
plug-in, and the retidos-serve service, which runs serve as an unprivileged
user with the settings of /etc/default/retidos.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The report prints with DejaVu, which it finds through fontconfig.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# Our own maintainer scripts: the service's state; no ldconfig, the libraries are private
# (lib/retidos, found through the command's and plug-in's RUNPATH).
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${CMAKE_CURRENT_LIST_DIR}/debian/conffiles ${CMAKE_CURRENT_LIST_DIR}/debian/postinst
  ${CMAKE_CURRENT_LIST_DIR}/debian/prerm ${CMAKE_CURRENT_LIST_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
