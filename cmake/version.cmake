# The release, from project(), in a header every program includes for its --version.
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${CMAKE_BINARY_DIR}/genere/version_kestran.h @ONLY)
include_directories(${CMAKE_BINARY_DIR}/genere)
