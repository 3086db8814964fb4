# Native build of the platform-neutral code: unit tests under AddressSanitizer
# and UndefinedBehaviorSanitizer, and libFuzzer targets with a short run each.
set(SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_compile_options(-Wall -Wextra ${SANITIZE})
add_link_options(${SANITIZE})
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # Coverage for the fuzzers in the code under test too, not in the harness alone:
  # the libraries they link are the ones the unit tests link.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# add_host_test(NAME SOURCES... [LIBS ...])
function(add_host_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} gtest gtest_main)
  add_test(NAME ${name} COMMAND ${name})
endfunction()

# add_fuzz_target(NAME SOURCE CORPUS_DIR [LIBS ...]): needs clang; the test runs
# the seed corpus and then fuzzes for a few seconds.
function(add_fuzz_target name source corpus)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  add_executable(${name} ${source})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${T_LIBS})
  # New inputs go to a work folder; the seed corpus in the repository stays as it is.
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  file(MAKE_DIRECTORY ${work})
  add_test(NAME ${name} COMMAND ${name} -max_total_time=10 -rss_limit_mb=1024 ${work} ${corpus})
  # tools/fuzz.sh finds the fuzzers and their seeds by this label.
  set_tests_properties(${name} PROPERTIES LABELS fuzz)
endfunction()
