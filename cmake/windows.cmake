# The Windows build (MinGW-w64, see cmake/mingw-w64.cmake): programs linked statically, so that
# kestran.exe, tombril.exe and daisim-magasin.exe run without any DLL beside them.
add_link_options(-static)
# The manifest and the version resource of each program (cmake/paquet_windows.cmake).
enable_language(RC)
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
set(CMAKE_EXECUTABLE_SUFFIX .exe)

# No MinGW GoogleTest is packaged: it is built here from the Debian source package.
if(NOT DEFINED KESTRAN_TESTS OR KESTRAN_TESTS)  # the option is declared after this file is read
  set(KESTRAN_SOURCES_GTEST /usr/src/googletest CACHE PATH "GoogleTest's sources, for the Windows build")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(${KESTRAN_SOURCES_GTEST} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  if(NOT TARGET GTest::gtest_main)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
endif()
