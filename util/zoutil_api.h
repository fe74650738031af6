// Export control of the utility library: its classes are exported from ZoUtil.dll and
// imported by the programs; code that links the parts statically defines ZOUTIL_STATIC.
#pragma once

#if defined(_WIN32) && !defined(ZOUTIL_STATIC)
#  if defined(ZOUTIL_BUILD)
#    define ZOUTIL_API __declspec(dllexport)
#  else
#    define ZOUTIL_API __declspec(dllimport)
#  endif
#else
#  define ZOUTIL_API
#endif
