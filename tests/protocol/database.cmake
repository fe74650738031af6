# The database helpers: over SQLite (a file database and DSN each test makes) and over the
# private PostgreSQL cluster of tools/pg-cluster.sh (skipped when KELVARA_PG_DSN is unset).
set(KELVARA_DB_TEST_EXTRA "")
if(KELVARA_SANITIZE MATCHES "address")
  set(KELVARA_DB_TEST_EXTRA db/odbc_driver_leaks.cpp)
endif()

if(NOT WIN32)
  kelvara_add_test(db_sqlite_test
    SOURCES db/sql_manager_test.cpp db/db_connection_test.cpp db/scratch_source_posix.cpp ${KELVARA_DB_TEST_EXTRA}
    LIBS Zoksmp)
endif()

kelvara_add_test(db_postgres_test SOURCES db/sql_procedure_test.cpp ${KELVARA_DB_TEST_EXTRA} LIBS Zoksmp)
