// The scratch data source under Wine: ODBCINI (from ctest) names an odbc.ini whose database
// file lies beside it; the file is reached through Wine's drive Z:, the host's root.
#include "scratch_source.h"

#include <cstdlib>
#include <system_error>

ScratchSqliteSource::ScratchSqliteSource()
{
    const char* ini = std::getenv("ODBCINI");
    if (!ini || *ini != '/') return;
    m_place = std::filesystem::path("Z:" + std::string(ini)).parent_path() / "test.db";
    std::error_code error;
    std::filesystem::remove(m_place, error);
    m_ready = !std::filesystem::exists(m_place, error);
}

ScratchSqliteSource::~ScratchSqliteSource()
{
    std::error_code error;
    if (m_ready) std::filesystem::remove(m_place, error);
}
