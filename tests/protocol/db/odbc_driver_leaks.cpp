// LeakSanitizer: memory the ODBC drivers allocate while connecting and never free (about
// 1.6 KB a connect for the SQLite driver) is not ours to report. Only stacks that pass through
// a driver module match, and matching needs full stacks, not the fast frame-pointer walk that
// stops at the drivers' first frame.

extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libsqlite3odbc.so\n"
           "leak:psqlodbcw.so\n"
           "leak:psqlodbca.so\n";
}
