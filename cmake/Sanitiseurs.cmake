# The sanitizer of a whole build (VARENTO_SANITISEUR): compile and link
# options for every target, and the environment of every test
# (VARENTO_ENVIRONNEMENT_TESTS, used by varento_tests). Both carry debug
# information, so that a report names the file and line of each frame.
set(VARENTO_ENVIRONNEMENT_TESTS "")
set(suppressions ${CMAKE_SOURCE_DIR}/testing/sanitizers)
if(VARENTO_SANITISEUR STREQUAL "address")
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "make asan builds with clang (CMAKE_CXX_COMPILER=clang++-14).")
  endif()
  set(options -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g)
  add_compile_options(${options})
  add_link_options(${options})
  set(VARENTO_ENVIRONNEMENT_TESTS
    "ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1"
    "LSAN_OPTIONS=suppressions=${suppressions}/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=${suppressions}/ubsan.supp")
elseif(VARENTO_SANITISEUR STREQUAL "thread")
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "make tsan builds with clang (CMAKE_CXX_COMPILER=clang++-14).")
  endif()
  set(options -fsanitize=thread -fno-omit-frame-pointer -g)
  add_compile_options(${options})
  add_link_options(${options})
  set(VARENTO_ENVIRONNEMENT_TESTS
    "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${suppressions}/tsan.supp")
elseif(NOT VARENTO_SANITISEUR STREQUAL "")
  message(FATAL_ERROR "VARENTO_SANITISEUR is address, thread or empty.")
endif()
