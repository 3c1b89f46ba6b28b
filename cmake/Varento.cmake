# Helpers shared by every folder.
#
# VARENTO_RACINE is the repository's root (the include root of every
# library), also when a folder is built by another project (the fuzz
# projects of cmake/Fuzz.cmake, where VARENTO_FUZZ is set and no test is
# made).
#
# varento_library(<name> [QT] LIBS <deps...> [PRIVATE_LIBS <deps...>])
#   A static library from every *.cpp of the current folder except the
#   *_test.cpp files. New files are picked up at the next build. What its
#   users compile against comes from LIBS; PRIVATE_LIBS are linked into the
#   programs but give their users no include paths.
#
# varento_tests(<name> LIBS <deps...>)
#   One test binary <name>_tests from the folder's *_test.cpp files, linked
#   with the shared test main. Files named *_x11_test.cpp go to a second
#   binary <name>_x11_tests, run under xvfb-run. In the Fast build type the
#   test files are compiled at VARENTO_TEST_OPT.
#
#   With VARENTO_TEST_UNITY above 1 (off by default), the test files of a
#   folder are compiled together, VARENTO_TEST_UNITY at a time in the order of their names (most of a test file's compile time
#   goes to the headers it shares with the others). So a name local to a
#   test file (in its anonymous namespace) must not be used by another test
#   file of the folder, and every test file includes what it uses.

get_filename_component(VARENTO_RACINE ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

function(varento_library name)
  cmake_parse_arguments(ARG "QT" "" "LIBS;PRIVATE_LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources} ${headers})
    target_include_directories(${name} PUBLIC ${VARENTO_RACINE})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
    if(ARG_QT)
      set_target_properties(${name} PROPERTIES AUTOMOC ON)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${VARENTO_RACINE})
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  endif()
endfunction()

# A test binary from the given test files. With VARENTO_TEST_UNITY above 1
# they are compiled that many at a time: each batch is a generated file that
# includes them by their path from the source root, the same text in every
# checkout, so that ccache serves one checkout's batches to another.
function(varento_binaire_tests cible)
  set(fichiers ${ARGN})
  set(lots)
  if(VARENTO_TEST_UNITY GREATER 1)
    list(LENGTH fichiers nombre)
    set(debut 0)
    set(rang 0)
    while(debut LESS nombre)
      list(SUBLIST fichiers ${debut} ${VARENTO_TEST_UNITY} partie)
      set(contenu "// Generated: test files compiled together.\n")
      foreach(fichier ${partie})
        file(RELATIVE_PATH chemin ${CMAKE_SOURCE_DIR} ${fichier})
        string(APPEND contenu "#include \"${chemin}\"\n")
      endforeach()
      set(lot ${CMAKE_CURRENT_BINARY_DIR}/${cible}_lot${rang}.cpp)
      file(CONFIGURE OUTPUT ${lot} CONTENT "${contenu}" @ONLY)
      list(APPEND lots ${lot})
      math(EXPR debut "${debut} + ${VARENTO_TEST_UNITY}")
      math(EXPR rang "${rang} + 1")
    endwhile()
    # Listed for the editors, compiled through the batches.
    set_source_files_properties(${fichiers} PROPERTIES HEADER_FILE_ONLY ON)
  endif()
  add_executable(${cible} ${lots} ${fichiers})
  target_compile_options(${cible} PRIVATE $<$<CONFIG:Fast>:${VARENTO_TEST_OPT}>)
  if(lots)
    # A test file included by its batch counts as a header for GCC, which
    # then warns of a fixture in an anonymous namespace used by a TEST_F
    # outside it; nothing crosses files here.
    target_compile_options(${cible} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()

function(varento_tests name)
  if(VARENTO_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  set(x11 ${tests})
  list(FILTER tests EXCLUDE REGEX "_x11_test\\.cpp$")
  list(FILTER x11 INCLUDE REGEX "_x11_test\\.cpp$")
  # Under a sanitizer (cmake/Sanitiseurs.cmake) its options join the environment.
  set(environnement QT_QPA_PLATFORM=offscreen ${VARENTO_ENVIRONNEMENT_TESTS})
  set(environnementX11 QT_QPA_PLATFORM=xcb ${VARENTO_ENVIRONNEMENT_TESTS})
  if(tests)
    varento_binaire_tests(${name}_tests ${tests})
    target_link_libraries(${name}_tests PRIVATE ${ARG_LIBS} varento_testmain)
    set_target_properties(${name}_tests PROPERTIES AUTOMOC ON)
    add_test(NAME ${name} COMMAND ${name}_tests)
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "${environnement}"
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  endif()
  if(x11)
    varento_binaire_tests(${name}_x11_tests ${x11})
    target_link_libraries(${name}_x11_tests PRIVATE ${ARG_LIBS} varento_testmain)
    set_target_properties(${name}_x11_tests PROPERTIES AUTOMOC ON)
    add_test(NAME ${name}_x11 COMMAND xvfb-run -a -s "-screen 0 1280x1024x24"
             $<TARGET_FILE:${name}_x11_tests>)
    set_tests_properties(${name}_x11 PROPERTIES
      ENVIRONMENT "${environnementX11}"
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      LABELS x11)
  endif()
endfunction()
