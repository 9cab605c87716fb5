# The Windows ZIP (`cpack -G ZIP` in the Windows build): kestran.exe, tombril.exe and
# daisim-magasin.exe at its top, static, with the Windows user's LISEZMOI.txt and README.txt,
# LICENSE.txt, README.md and the man pages as plain text (man-db on the building machine formats
# them; a page it cannot format goes as its source). Every text file has CR LF line ends, so that
# Notepad of any Windows 10 shows its lines.
#
# Each program carries a manifest (the UTF-8 code page, so that its arguments and the file names it
# passes on are UTF-8 as on the other systems; long paths; Windows 10) and a version resource
# (the Properties' Details tab).
set(descriptions
  "kestran|Hôte de démarrage et serveur de fichiers du DAI"
  "tombril|Catalogue et outils du dépôt de fichiers du DAI"
  "daisim-magasin|Dépôt d'exemple pour kestran")
foreach(description ${descriptions})
  string(REPLACE "|" ";" parties "${description}")
  list(GET parties 0 PROGRAMME)
  list(GET parties 1 DESCRIPTION)
  if(NOT TARGET ${PROGRAMME})
    continue()
  endif()
  set(MANIFESTE ${CMAKE_BINARY_DIR}/windows/${PROGRAMME}.manifest)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/windows/manifeste.xml ${MANIFESTE} @ONLY)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/windows/ressources.rc.in ${CMAKE_BINARY_DIR}/windows/${PROGRAMME}.rc @ONLY)
  target_sources(${PROGRAMME} PRIVATE ${CMAKE_BINARY_DIR}/windows/${PROGRAMME}.rc)
  set_property(SOURCE ${CMAKE_BINARY_DIR}/windows/${PROGRAMME}.rc TARGET_DIRECTORY ${PROGRAMME}
               APPEND PROPERTY OBJECT_DEPENDS ${MANIFESTE})
endforeach()

# A text file of the tree with CR LF line ends.
function(texte_windows source cible)
  file(READ ${source} texte)
  string(REPLACE "\r\n" "\n" texte "${texte}")
  string(REPLACE "\n" "\r\n" texte "${texte}")
  file(WRITE ${cible} "${texte}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()

# kestran's man page as a Windows user reads it: COM ports, and the checks of the Windows build.
set(KESTRAN_MAN_PORT [=[le port COM relié au DAI,
.I COM3
ou
.I \e\e.\eCOM12
(par défaut celui de
.BR KESTRAN_PORT ,
sinon le premier port COM présent, sinon
.IR COM1 )]=])
set(KESTRAN_MAN_DIAGNOSTIC [=[vérifie le port (présence, ouverture en 9600 8N1, autre programme, latence de l'adaptateur
FTDI) et dit quoi faire pour chaque problème, puis s'arrête]=])
foreach(programme kestran tombril daisim-magasin)
  if(TARGET ${programme})
    install(TARGETS ${programme} RUNTIME DESTINATION .)
  endif()
  configure_file(${CMAKE_SOURCE_DIR}/man/${programme}.1.in ${CMAKE_BINARY_DIR}/man/${programme}.1 @ONLY)
  set(texte ${CMAKE_BINARY_DIR}/man/${programme}.txt)
  add_custom_command(OUTPUT ${texte}
    COMMAND sh -c "(MANWIDTH=80 man -l '${CMAKE_BINARY_DIR}/man/${programme}.1' 2>/dev/null | col -bx > '${texte}' && test -s '${texte}' || cp '${CMAKE_BINARY_DIR}/man/${programme}.1' '${texte}') && sed -i 's/$/\\r/' '${texte}'"
    DEPENDS ${CMAKE_BINARY_DIR}/man/${programme}.1 VERBATIM)
  list(APPEND pages ${texte})
endforeach()
add_custom_target(pages_texte ALL DEPENDS ${pages})
install(FILES ${pages} DESTINATION man)
texte_windows(${CMAKE_CURRENT_LIST_DIR}/windows/LISEZMOI.txt ${CMAKE_BINARY_DIR}/windows/LISEZMOI.txt)
texte_windows(${CMAKE_CURRENT_LIST_DIR}/windows/README.txt ${CMAKE_BINARY_DIR}/windows/README.txt)
texte_windows(${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/windows/LICENSE.txt)
install(FILES ${CMAKE_BINARY_DIR}/windows/LISEZMOI.txt ${CMAKE_BINARY_DIR}/windows/README.txt
              ${CMAKE_BINARY_DIR}/windows/LICENSE.txt ${CMAKE_SOURCE_DIR}/README.md DESTINATION .)

set(CPACK_PACKAGE_NAME kestran)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_SYSTEM_NAME windows-x64)
set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES ON)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
