# Helpers shared by every folder.
#
# varento_library(<name> [QT] LIBS <deps...> [PRIVATE_LIBS <deps...>])
#   A static library from every *.cpp of the current folder except the
#   *_test.cpp files. New files are picked up at the next build. What its
#   users compile against comes from LIBS; PRIVATE_LIBS are linked into the
#   programs but give their users no include paths.
#
# varento_tests(<name> LIBS <deps...> [X11])
#   One test binary <name>_tests from the folder's *_test.cpp files, linked
#   with the shared test main. Files named *_x11_test.cpp go to a second
#   binary <name>_x11_tests, run under xvfb-run.

function(varento_library name)
  cmake_parse_arguments(ARG "QT" "" "LIBS;PRIVATE_LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources} ${headers})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
    if(ARG_QT)
      set_target_properties(${name} PROPERTIES AUTOMOC ON)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  endif()
endfunction()

function(varento_tests name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  set(x11 ${tests})
  list(FILTER tests EXCLUDE REGEX "_x11_test\\.cpp$")
  list(FILTER x11 INCLUDE REGEX "_x11_test\\.cpp$")
  if(tests)
    add_executable(${name}_tests ${tests})
    target_link_libraries(${name}_tests PRIVATE ${ARG_LIBS} varento_testmain)
    set_target_properties(${name}_tests PROPERTIES AUTOMOC ON)
    add_test(NAME ${name} COMMAND ${name}_tests)
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  endif()
  if(x11)
    add_executable(${name}_x11_tests ${x11})
    target_link_libraries(${name}_x11_tests PRIVATE ${ARG_LIBS} varento_testmain)
    set_target_properties(${name}_x11_tests PROPERTIES AUTOMOC ON)
    add_test(NAME ${name}_x11 COMMAND xvfb-run -a -s "-screen 0 1280x1024x24"
             $<TARGET_FILE:${name}_x11_tests>)
    set_tests_properties(${name}_x11 PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=xcb"
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      LABELS x11)
  endif()
endfunction()
