# Natively we use Debian's packaged GoogleTest; the MinGW build compiles the
# same sources from /usr/src/googletest.
include(GoogleTest)
if(NOT CMAKE_CROSSCOMPILING)
  find_package(GTest REQUIRED)
else()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # GoogleTest 1.11 and later name their targets GTest::* themselves.
  foreach(_lib gtest gtest_main gmock)
    if(NOT TARGET GTest::${_lib})
      add_library(GTest::${_lib} ALIAS ${_lib})
    endif()
  endforeach()
endif()

# kro_add_test(NAME SOURCES... LIBS ... [PROPERTIES ...] [EXTRA_ARGS ...]
#              [TEST_PREFIX prefix]): one executable per unit, registered with
# ctest test by test; EXTRA_ARGS go on the command line of every test, and
# TEST_PREFIX before every test's name.
function(kro_add_test name)
  cmake_parse_arguments(T "" "TEST_PREFIX" "SOURCES;LIBS;PROPERTIES;EXTRA_ARGS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  kro_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS})
  if(CMAKE_CROSSCOMPILING)
    # Listing the tests needs the emulator (Wine) and its prefix, which exist
    # only when the suite runs; so list them then, not at build time.
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                         TEST_PREFIX "${T_TEST_PREFIX}" EXTRA_ARGS ${T_EXTRA_ARGS}
                         PROPERTIES ${T_PROPERTIES})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_PREFIX "${T_TEST_PREFIX}"
                         EXTRA_ARGS ${T_EXTRA_ARGS} PROPERTIES ${T_PROPERTIES})
  endif()
endfunction()
