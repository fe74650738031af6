// A SQLite file database made for one test, reached through the DSN "kelvara_sqlite" of a
// private odbc.ini that ODBCINI names while the object lives.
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
    std::filesystem::path m_dir;
    std::string m_oldIni;
    bool m_hadOldIni = false;
    bool m_ready = false;
};
