# The database helpers over ODBC, in Zoksmp: Debian's unixODBC natively, odbc32 on Windows
# (under Wine it reaches the host's unixODBC). odbc_api.h is the platform's ODBC header set.
target_sources(Zoksmp PRIVATE ${CMAKE_CURRENT_LIST_DIR}/db_connection.cpp ${CMAKE_CURRENT_LIST_DIR}/sql_manager.cpp)
if(WIN32)
  target_include_directories(Zoksmp PRIVATE ${CMAKE_CURRENT_LIST_DIR}/odbc/windows)
  target_link_libraries(Zoksmp PRIVATE odbc32)
else()
  target_include_directories(Zoksmp PRIVATE ${CMAKE_CURRENT_LIST_DIR}/odbc/posix)
  target_link_libraries(Zoksmp PRIVATE odbc)
endif()

# Programs and tests that connect natively link odbc_driver_leaks: under AddressSanitizer it
# adds the drivers' own leaks to the suppressions, otherwise nothing.
add_library(odbc_driver_leaks INTERFACE)
if(KELVARA_SANITIZE MATCHES "address")
  target_sources(odbc_driver_leaks INTERFACE ${CMAKE_CURRENT_LIST_DIR}/odbc/posix/odbc_driver_leaks.cpp)
endif()
