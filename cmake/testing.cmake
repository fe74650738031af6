# GoogleTest from the distribution's source, built with the project's own flags, and a helper
# that turns a test program into ctest cases (run under Wine in the cross build).
set(KELVARA_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest source tree")

if(NOT KELVARA_FUZZ AND NOT KELVARA_BENCH)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(${KELVARA_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  include(GoogleTest)
endif()

set(KELVARA_DELIVERABLES "" CACHE INTERNAL "")
function(kelvara_deliverable target)
  set(KELVARA_DELIVERABLES ${KELVARA_DELIVERABLES} ${target} CACHE INTERNAL "")
endfunction()

# kelvara_add_test(<name> SOURCES ... [LIBS ...] [PROPERTIES <ctest property> <value> ...])
function(kelvara_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                       PROPERTIES TIMEOUT 60 ${T_PROPERTIES})
endfunction()
