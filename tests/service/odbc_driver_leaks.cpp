// LeakSanitizer: the ODBC drivers keep memory from every connect that they never free; it is not
// the service's to report. Matching a driver's frames needs full stacks.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libsqlite3odbc.so\n"
           "leak:psqlodbcw.so\n"
           "leak:psqlodbca.so\n";
}
