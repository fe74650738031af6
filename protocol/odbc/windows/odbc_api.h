// The ODBC interface on Windows: the system headers need the Windows types first. The plain
// (ANSI) names are used throughout; the ...A names abort under Wine.
#pragma once

#include <windows.h>

#include <sql.h>
#include <sqlext.h>
