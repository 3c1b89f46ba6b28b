# Helpers shared by every folder.
#
# VARENTO_RACINE is the repository's root (the include root of every
# library), also when a folder is built by another project (the fuzz
# projects of cmake/Fuzz.cmake, where VARENTO_FUZZ is set and no test is
# made).
#
# varento_library(<name> [QT] LIBS <deps...>)
#   A static library from every *.cpp of the current folder except the
#   *_test.cpp files. New files are picked up at the next build.
#
# varento_tests(<name> LIBS <deps...> [X11])
#   One test binary <name>_tests from the folder's *_test.cpp files, linked
#   with the shared test main. Files named *_x11_test.cpp go to a second
#   binary <name>_x11_tests, run under xvfb-run.

get_filename_component(VARENTO_RACINE ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

function(varento_library name)
  cmake_parse_arguments(ARG "QT" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources} ${headers})
    target_include_directories(${name} PUBLIC ${VARENTO_RACINE})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    if(ARG_QT)
      set_target_properties(${name} PROPERTIES AUTOMOC ON)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${VARENTO_RACINE})
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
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
    add_executable(${name}_tests ${tests})
    target_link_libraries(${name}_tests PRIVATE ${ARG_LIBS} varento_testmain)
    set_target_properties(${name}_tests PROPERTIES AUTOMOC ON)
    add_test(NAME ${name} COMMAND ${name}_tests)
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "${environnement}"
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  endif()
  if(x11)
    add_executable(${name}_x11_tests ${x11})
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
