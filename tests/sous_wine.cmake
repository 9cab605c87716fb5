# The Windows build's unit tests, run under Wine by ctest (CMAKE_CROSSCOMPILING_EMULATOR). A test
# file that needs what only POSIX systems have (pseudo-terminals, fork, signals, tmux, the Linux
# programs) is listed with that reason: ctest shows it as not run, with the label "hors-windows".
set(zones
  "base|socle plateforme_doubles|cp437 repli_ascii touches_fonction decodeur_touches nombres"
  "platform|plateforme plateforme_doubles plateforme_audio|runtime fichiers_audio horloge_reelle journal_ajout faits_adaptateur verrous"
  "fichierdai|fichierdai|fichierdai"
  "catalogue|catalogue plateforme_doubles|formats operations recherche saisie vues"
  "maintenance|maintenance plateforme_doubles|conversion dialogues menu"
  "console|console plateforme_doubles|ecrans menu primitives commandes"
  "link|console liaison plateforme_doubles|chargeur_rapide chargeur boot"
  "fileservice|console servicefichiers plateforme_doubles|barre lenteur nom_dos"
  "cassette|cassette plateforme_audio|aller_retour recherche"
  "trace|plateforme plateforme_doubles|annotateur"
  "store|depot plateforme_doubles|arguments arguments_enregistrements bornes_liste coupures_ajout durabilite format_dai homonymes reconstruire_lister verify_export")
# What stays on the POSIX systems, and why.
set(hors_windows
  "platform/clavier_terminal platform/diagnostic platform/minuterie_latence platform/terminal_crash|pseudo-terminals, /dev and /sys trees, signals"
  "platform/ligne_serie|pseudo-terminals. The loss and return of a line are ligne_serie.cpp's, one code for both systems, and Wine cannot show a lost COM port: on a pty whose other end closed, ReadFile, WriteFile and ClearCommError all still succeed"
  "platform/erreurs_systeme|Linux errno values"
  "catalogue/coupures catalogue/deux_processus|fork: a second process, stopped in the middle of an operation on the same store, that Windows cannot make from the test's own state"
  "store/import|fork: a second process killed in the middle of an import"
  "console/boucle console/bout_en_bout console/capture_pty console/options|pseudo-terminals and the Linux kestran"
  "link/boot_pty fileservice/arret fileservice/dialogue fileservice/rapide fileservice/touches fileservice/trace|pseudo-terminals"
  "cassette/tombril|runs the Linux tombril"
  "trace/ports_serie trace/trace_ligne|/dev trees and pseudo-terminals"
  "robustesse/*|pseudo-terminals and fork"
  "docs/*|runs the Linux programs for their help texts")
foreach(zone ${zones})
  string(REPLACE "|" ";" parties "${zone}")
  list(GET parties 0 dossier)
  list(GET parties 1 bibliotheques)
  list(GET parties 2 fichiers)
  string(REPLACE " " ";" bibliotheques "${bibliotheques}")
  string(REPLACE " " ";" fichiers "${fichiers}")
  set(sources)
  foreach(f ${fichiers})
    list(APPEND sources ${CMAKE_CURRENT_SOURCE_DIR}/${dossier}/${f}_test.cpp)
  endforeach()
  file(GLOB autres ${CMAKE_CURRENT_SOURCE_DIR}/${dossier}/*.cpp)
  foreach(a ${autres})
    if(NOT a MATCHES "_test\\.cpp$")
      list(APPEND sources ${a})
    endif()
  endforeach()
  add_executable(wine_${dossier} ${sources})
  target_link_libraries(wine_${dossier} PRIVATE ${bibliotheques} GTest::gtest_main)
  target_compile_options(wine_${dossier} PRIVATE -include ${CMAKE_CURRENT_SOURCE_DIR}/commun/posix_win32.h)
  gtest_discover_tests(wine_${dossier} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS wine TIMEOUT 120)
endforeach()
target_sources(wine_store PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/e2e/json_mini.cpp)
foreach(groupe ${hors_windows})
  string(REPLACE "|" ";" parties "${groupe}")
  list(GET parties 0 noms)
  list(GET parties 1 raison)
  string(REPLACE " " ";" noms "${noms}")
  foreach(nom ${noms})
    add_test(NAME "hors-windows:${nom}" COMMAND ${CMAKE_COMMAND} -E echo "${raison}")
    set_tests_properties("hors-windows:${nom}" PROPERTIES DISABLED TRUE LABELS "hors-windows;${raison}")
  endforeach()
endforeach()
