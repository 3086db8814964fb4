# GoogleTest built with the mingw-w64 toolchain, and test programs that CTest
# runs under Wine in a prefix inside the build tree, with one persistent
# wineserver for the whole run.
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set(WINE_PREFIX_DIR ${CMAKE_BINARY_DIR}/wineprefix)
# The Wine of this tree's architecture (see tools/wine/wine-env.sh): a win32 prefix
# for the 32-bit build.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(WINE_ENV ${CMAKE_COMMAND} -E env WINE_TEST_ARCH=i686)
else()
  set(WINE_ENV ${CMAKE_COMMAND} -E env WINE_TEST_ARCH=x86_64)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE_ENV} ${CMAKE_SOURCE_DIR}/tools/wine/wine-run.sh ${WINE_PREFIX_DIR})

add_test(NAME wine.start COMMAND ${WINE_ENV} ${CMAKE_SOURCE_DIR}/tools/wine/wineserver-ctl.sh start ${WINE_PREFIX_DIR})
add_test(NAME wine.stop COMMAND ${WINE_ENV} ${CMAKE_SOURCE_DIR}/tools/wine/wineserver-ctl.sh stop ${WINE_PREFIX_DIR})
set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine)
set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine)

# add_wine_test(NAME SOURCES... [LIBS ...] [SERIAL]): a GoogleTest program run under Wine.
# SERIAL for programs that touch fixed registry keys, window classes or mutexes.
function(add_wine_test name)
  cmake_parse_arguments(T "SERIAL" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} gtest gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 300)
  if(T_SERIAL)
    set_tests_properties(${name} PROPERTIES RUN_SERIAL ON)
  endif()
endfunction()
