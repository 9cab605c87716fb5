# `cmake --install`: the four programs, their man pages, bash completion, the README and the
# licence; and the Debian package CPack makes from the same rules (`cpack -G DEB`).
include(GNUInstallDirs)

# Windows: a ZIP with the three programs, the README, the licence and the man pages as text.
if(WIN32)
  include(cmake/paquet_windows.cmake)
  return()
endif()

set(KESTRAN_MAINTENEUR "kestran maintainers <kestran@users.noreply.github.com>"
    CACHE STRING "The package's Maintainer field and the changelog's signature")
set(CPACK_PACKAGE_CONTACT "${KESTRAN_MAINTENEUR}")

# Man pages and the changelog are installed gzipped, as Debian wants them (-n: no name or time
# in the header, so that two builds give the same bytes); without gzip, as they are.
find_program(GZIP_PROGRAMME gzip)
set(fichiers_gzip)
function(kestran_gzip source cible)
  if(GZIP_PROGRAMME)
    add_custom_command(OUTPUT ${cible}.gz COMMAND ${GZIP_PROGRAMME} -9nc ${source} > ${cible}.gz
                       DEPENDS ${source} VERBATIM)
    set(fichiers_gzip ${fichiers_gzip} ${cible}.gz PARENT_SCOPE)
  endif()
endfunction()
function(kestran_installer_gzip cible destination)
  if(GZIP_PROGRAMME)
    install(FILES ${cible}.gz DESTINATION ${destination})
  else()
    install(FILES ${cible} DESTINATION ${destination})
  endif()
endfunction()

# kestran's man page names the ports and checks of the system it is built for.
set(KESTRAN_MAN_PORT [=[le port série relié au DAI (par défaut celui de
.BR KESTRAN_PORT ,
sinon
.IR /dev/ttyS1 ,
le COM2 du PC, ou le seul adaptateur USB\-série branché quand
.I /dev/ttyS1
manque ; par exemple
.I /dev/ttyUSB0
pour un adaptateur USB, ou le lien créé par
.BR "daisim \-\-link" )]=])
set(KESTRAN_MAN_DIAGNOSTIC [=[vérifie le port (droits, verrou, pilote, ModemManager, brltty, DTR et RTS, latence) et dit quoi
faire pour chaque problème, puis s'arrête]=])
foreach(programme kestran tombril daisim daisim-magasin)
  if(TARGET ${programme})
    install(TARGETS ${programme} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
  # The pages are kept in man/ and only get the release written into them.
  configure_file(${CMAKE_SOURCE_DIR}/man/${programme}.1.in ${CMAKE_BINARY_DIR}/man/${programme}.1 @ONLY)
  kestran_gzip(${CMAKE_BINARY_DIR}/man/${programme}.1 ${CMAKE_BINARY_DIR}/man/${programme}.1)
  kestran_installer_gzip(${CMAKE_BINARY_DIR}/man/${programme}.1 ${CMAKE_INSTALL_MANDIR}/man1)
  # bash-completion loads a command's completion from a file named after the command.
  install(FILES ${CMAKE_SOURCE_DIR}/completion/kestran.bash
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${programme})
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Debian's copyright file (machine-readable) and the changelog of this native package.
install(FILES ${CMAKE_SOURCE_DIR}/cmake/paquet/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
configure_file(${CMAKE_SOURCE_DIR}/cmake/paquet/changelog.in ${CMAKE_BINARY_DIR}/paquet/changelog @ONLY)
kestran_gzip(${CMAKE_BINARY_DIR}/paquet/changelog ${CMAKE_BINARY_DIR}/paquet/changelog)
kestran_installer_gzip(${CMAKE_BINARY_DIR}/paquet/changelog ${CMAKE_INSTALL_DOCDIR})
if(fichiers_gzip)
  add_custom_target(fichiers_gzip ALL DEPENDS ${fichiers_gzip})
endif()

set(CPACK_PACKAGE_NAME kestran)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "kestran boots a DAI over its RS-232 line and serves its tape loads
from a store of files; tombril keeps the store's catalogue; daisim is a
simulated DAI on a pseudo-terminal.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
# The programs go into the package stripped (the build folder keeps its symbols).
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the programs load, as dpkg-shlibdeps finds them (libz80ex is linked in); where
# it is missing, the ones this code links against on Debian 12.
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6, libncursesw6, libtinfo6")
endif()
set(CPACK_GENERATOR DEB)
include(CPack)
