# The Windows ZIP (`cpack -G ZIP` in the Windows build): kestran.exe, tombril.exe and
# daisim-magasin.exe at its top, static, with README.md, LICENSE and the man pages as plain text
# (man-db on the building machine formats them; a page it cannot format goes as its source).
foreach(programme kestran tombril daisim-magasin)
  if(TARGET ${programme})
    install(TARGETS ${programme} RUNTIME DESTINATION .)
  endif()
  configure_file(${CMAKE_SOURCE_DIR}/man/${programme}.1.in ${CMAKE_BINARY_DIR}/man/${programme}.1 @ONLY)
  set(texte ${CMAKE_BINARY_DIR}/man/${programme}.txt)
  add_custom_command(OUTPUT ${texte}
    COMMAND sh -c "MANWIDTH=80 man -l '${CMAKE_BINARY_DIR}/man/${programme}.1' 2>/dev/null | col -bx > '${texte}' && test -s '${texte}' || cp '${CMAKE_BINARY_DIR}/man/${programme}.1' '${texte}'"
    DEPENDS ${CMAKE_BINARY_DIR}/man/${programme}.1 VERBATIM)
  list(APPEND pages ${texte})
endforeach()
add_custom_target(pages_texte ALL DEPENDS ${pages})
install(FILES ${pages} DESTINATION man)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION .)

set(CPACK_PACKAGE_NAME kestran)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_SYSTEM_NAME windows-x64)
set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES ON)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
