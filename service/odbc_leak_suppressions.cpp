// Built into the programs only under AddressSanitizer: the ODBC drivers keep memory from every
// connect that they never free, which LeakSanitizer would report at every exit.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libsqlite3odbc.so\n"
           "leak:psqlodbcw.so\n"
           "leak:psqlodbca.so\n";
}

extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
