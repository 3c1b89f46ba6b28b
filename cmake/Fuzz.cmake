# Shared set-up of the libFuzzer projects: each folder named in FUZZ_DIRS of
# the Makefile is a CMake project of its own, whose CMakeLists.txt reads:
#
#   cmake_minimum_required(VERSION 3.25)
#   project(varento_fuzz_<name> LANGUAGES CXX C)
#   include(${CMAKE_CURRENT_SOURCE_DIR}/../../cmake/Fuzz.cmake)
#   varento_fuzz_dossiers(foundation link)        # the repository's folders it needs
#   varento_fuzz(fuzz_<target> Source.cpp LIBS link)
#
# Every folder is compiled with clang for fuzzing (-fsanitize=fuzzer-no-link)
# under AddressSanitizer and UndefinedBehaviorSanitizer; a target is an
# executable named fuzz_* in the project's build folder, which `make fuzz`
# finds and runs (scripts/fuzz). A target may give seed inputs in the folder
# corpus/<target>/ beside its CMakeLists.txt.

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "The fuzz targets need clang (for example -DCMAKE_CXX_COMPILER=clang++-14).")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/Commun.cmake)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

set(VARENTO_FUZZ ON)
set(sanitiseurs -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
add_compile_options(-fsanitize=fuzzer-no-link ${sanitiseurs} -g)
add_link_options(${sanitiseurs})

include(${CMAKE_CURRENT_LIST_DIR}/Varento.cmake)

# The repository's folders, in dependency order, built as in the main build.
macro(varento_fuzz_dossiers)
  foreach(dossier ${ARGN})
    add_subdirectory(${VARENTO_RACINE}/${dossier} ${CMAKE_BINARY_DIR}/${dossier})
  endforeach()
endmacro()

# One fuzz target: an executable named fuzz_* from its source.
function(varento_fuzz name source)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  if(NOT name MATCHES "^fuzz_")
    message(FATAL_ERROR "A fuzz target is named fuzz_*: ${name}")
  endif()
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()
