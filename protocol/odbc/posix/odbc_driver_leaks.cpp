// Built into every native program that connects through the ODBC helpers, only under
// AddressSanitizer: the ODBC drivers keep memory from every connect that they never free (about
// 1.6 KB a connect for the SQLite driver), which LeakSanitizer would report at every exit. Only
// stacks that pass through a driver module match, and matching needs full stacks, not the fast
// frame-pointer walk that stops at a driver's first frame.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libsqlite3odbc.so\n"
           "leak:psqlodbcw.so\n"
           "leak:psqlodbca.so\n";
}

extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
