# Holds the includes of the source tree against the one-way arrows of DEVELOPERS.md: a room may
# include its own headers and those of the rooms below it, never one beside or above it. Run as
#   cmake -DRACINE=<source tree> -P couches.cmake
# and fails naming each include that runs the wrong way.
cmake_minimum_required(VERSION 3.20)

# A file's room: the longest of these prefixes that its path starts with.
set(pieces
  "base/nombres" nombres
  "fichierdai/" fichierdai
  "base/" socle
  "platform/" plateforme
  "catalogue/" catalogue
  "cassette/" cassette
  "compression/" compression
  "store/" depot
  "host/link/" liaison
  "host/fileservice/" servicefichiers
  "host/console/ecrans" ecrans
  "host/console/" console
  "maintenance/" maintenance
  "sim/" daisim)

# The rooms each room may use besides its own.
set(permis_nombres "")
set(permis_fichierdai nombres)
set(permis_socle fichierdai nombres)
set(permis_plateforme socle fichierdai nombres)
set(permis_catalogue plateforme socle fichierdai nombres)
set(permis_cassette fichierdai nombres)
set(permis_compression socle fichierdai nombres)
set(permis_depot cassette catalogue plateforme socle fichierdai nombres)
set(permis_ecrans plateforme socle fichierdai nombres)
set(permis_liaison ecrans catalogue plateforme socle fichierdai nombres)
set(permis_servicefichiers liaison ecrans depot compression catalogue plateforme socle fichierdai nombres)
set(permis_console servicefichiers liaison ecrans catalogue plateforme socle fichierdai nombres)
set(permis_maintenance depot catalogue plateforme socle fichierdai nombres)
set(permis_daisim "")

function(piece chemin sortie)
  set(trouvee "")
  set(longueur 0)
  list(LENGTH pieces n)
  math(EXPR dernier "${n} - 1")
  foreach(i RANGE 0 ${dernier} 2)
    math(EXPR j "${i} + 1")
    list(GET pieces ${i} prefixe)
    list(GET pieces ${j} nom)
    string(LENGTH "${prefixe}" l)
    string(SUBSTRING "${chemin}" 0 ${l} debut)
    if(debut STREQUAL prefixe AND l GREATER longueur)
      set(trouvee ${nom})
      set(longueur ${l})
    endif()
  endforeach()
  set(${sortie} "${trouvee}" PARENT_SCOPE)
endfunction()

if(NOT DEFINED RACINE)
  message(FATAL_ERROR "couches.cmake : donner -DRACINE=<dossier des sources>")
endif()
file(GLOB_RECURSE fichiers RELATIVE "${RACINE}" "${RACINE}/*.h" "${RACINE}/*.cpp")
set(fautes 0)
set(lus 0)
foreach(f ${fichiers})
  piece("${f}" ici)
  if(ici STREQUAL "")
    continue()  # tests, tools and generated files are not rooms
  endif()
  math(EXPR lus "${lus} + 1")
  file(STRINGS "${RACINE}/${f}" lignes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/")
  foreach(ligne ${lignes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" cible "${ligne}")
    piece("${cible}" la)
    if(la STREQUAL "" OR la STREQUAL ici)
      continue()
    endif()
    if(NOT la IN_LIST permis_${ici})
      message(SEND_ERROR "${f} (${ici}) inclut ${cible} (${la}) : la flèche remonte")
      math(EXPR fautes "${fautes} + 1")
    endif()
  endforeach()
endforeach()
if(lus EQUAL 0)
  message(FATAL_ERROR "aucun fichier des pièces sous ${RACINE}")
endif()
message(STATUS "${lus} fichiers lus, ${fautes} inclusion(s) à contre-sens")
