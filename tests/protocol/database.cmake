# The database helpers: over SQLite (a file database and DSN each test makes) and over the
# private PostgreSQL cluster of tools/pg-cluster.sh (skipped when KELVARA_PG_DSN is unset).
if(WIN32)
  # Wine's ODBC reaches the host's unixODBC, which reads ODBCINI from the environment the
  # program started with: ctest names an odbc.ini made here, and the tests take turns on its
  # database file.
  set(KELVARA_DB_SQLITE_DIR ${CMAKE_CURRENT_BINARY_DIR}/db-sqlite)
  file(WRITE ${KELVARA_DB_SQLITE_DIR}/odbc.ini
       "[kelvara_sqlite]\nDriver=SQLite3\nDatabase=${KELVARA_DB_SQLITE_DIR}/test.db\nTimeout=10000\n")
  kelvara_add_test(db_sqlite_test
    SOURCES db/sql_manager_test.cpp db/db_connection_test.cpp db/scratch_source_win.cpp
    LIBS Zoksmp
    PROPERTIES ENVIRONMENT ODBCINI=${KELVARA_DB_SQLITE_DIR}/odbc.ini RESOURCE_LOCK kelvara_db_sqlite)
else()
  kelvara_add_test(db_sqlite_test
    SOURCES db/sql_manager_test.cpp db/db_connection_test.cpp db/scratch_source_posix.cpp
    LIBS Zoksmp odbc_driver_leaks)
endif()

kelvara_add_test(db_postgres_test SOURCES db/sql_procedure_test.cpp LIBS Zoksmp odbc_driver_leaks)
