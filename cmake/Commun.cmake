# What every build of the repository shares, the main one and the fuzz
# projects alike: the language, the build type, ccache, the warnings and
# the packages the libraries use.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
# Build types. Fast, the default (`make test`, `make run`), is chosen for a
# short cold build, which is mostly compiling: the code at -O1, the test
# files at VARENTO_TEST_OPT, no debug information. `make bench` builds
# RelWithDebInfo in a directory of its own; Debug is there for a debugger.
# (CMake makes the flags of a build type it is given empty: they are filled
# when so.)
foreach(langage CXX C)
  if(NOT CMAKE_${langage}_FLAGS_FAST)
    set(CMAKE_${langage}_FLAGS_FAST "-O1" CACHE STRING "${langage} flags of the Fast build type" FORCE)
  endif()
endforeach()
set(VARENTO_TEST_OPT "-O0" CACHE STRING "Optimisation of the test files in the Fast build type")
set(VARENTO_TEST_UNITY 0 CACHE STRING "Test files of a folder compiled together (0: each alone)")
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE Fast CACHE STRING "Fast, RelWithDebInfo, Release or Debug" FORCE)
endif()

# ccache when installed, unless a launcher of its own is given.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()
# Warnings are errors: every build compiles without one, with GCC and with
# clang (scripts/verifier-clang checks clang's in make test). A compiler
# newer than the one of the suite's machines may warn of new things: the
# option then lets the build through (-DVARENTO_WERROR=OFF).
option(VARENTO_WERROR "Warnings as errors" ON)
add_compile_options(-Wall -Wextra)
if(VARENTO_WERROR)
  add_compile_options(-Werror)
endif()

find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Network)
find_package(OpenSSL REQUIRED)
find_package(ZLIB REQUIRED)
find_package(X11 REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(MHD REQUIRED IMPORTED_TARGET libmicrohttpd)
# The HTTP library's own TLS: the services show their certificate through it.
pkg_check_modules(GNUTLS REQUIRED IMPORTED_TARGET gnutls)
find_package(pugixml REQUIRED)
