// The scratch data source natively: unixODBC reads ODBCINI from this process's environment.
#include "scratch_source.h"

#include <cstdlib>
#include <fstream>
#include <random>

ScratchSqliteSource::ScratchSqliteSource()
{
    std::random_device random;
    m_place = std::filesystem::temp_directory_path() / ("kelvara-db-" + std::to_string(random()));
    std::error_code error;
    // If the folder cannot be made, or already exists, construction stops and m_ready stays false.
    if (!std::filesystem::create_directories(m_place, error)) return;
    std::ofstream ini(m_place / "odbc.ini");
    ini << "[" << kDsn << "]\nDriver=SQLite3\nDatabase=" << (m_place / "test.db").string() << "\nTimeout=10000\n";
    ini.close();
    // The old ODBCINI is saved before it is overwritten, so the destructor can restore it, or
    // unset it when there was none.
    if (const char* old = std::getenv("ODBCINI")) {
        m_oldIni = old;
        m_hadOldIni = true;
    }
    m_ready = ini.good() && setenv("ODBCINI", (m_place / "odbc.ini").c_str(), 1) == 0;
}

ScratchSqliteSource::~ScratchSqliteSource()
{
    if (m_hadOldIni) {
        setenv("ODBCINI", m_oldIni.c_str(), 1);
    } else {
        unsetenv("ODBCINI");
    }
    std::error_code error;
    std::filesystem::remove_all(m_place, error);
}
