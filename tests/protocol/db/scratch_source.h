// A SQLite file database made for one test, reached through the DSN "kelvara_sqlite" of an
// odbc.ini that ODBCINI names. Natively the object writes a private odbc.ini and points
// ODBCINI at it while it lives. Under Wine the host's unixODBC reads the environment the
// program started with, so ctest names an odbc.ini written by CMake and runs these tests one
// at a time; the object starts and ends with the database file removed.
#pragma once

#include <filesystem>
#include <string>

class ScratchSqliteSource {
public:
    static constexpr const char* kDsn = "kelvara_sqlite";

    ScratchSqliteSource();
    ~ScratchSqliteSource();
    ScratchSqliteSource(const ScratchSqliteSource&) = delete;
    ScratchSqliteSource& operator=(const ScratchSqliteSource&) = delete;

    bool Ready() const { return m_ready; }

private:
    // The private folder (natively) or the database file (under Wine).
    std::filesystem::path m_place;
    std::string m_oldIni;
    bool m_hadOldIni = false;
    bool m_ready = false;
};
