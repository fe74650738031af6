// Export control of the protocol library: its classes are exported from Zoksmp.dll and
// imported by the programs; a program that compiles its own copy defines ZOKSMP_STATIC.
#pragma once

#if defined(_WIN32) && !defined(ZOKSMP_STATIC)
#  if defined(ZOKSMP_BUILD)
#    define ZOKSMP_API __declspec(dllexport)
#  else
#    define ZOKSMP_API __declspec(dllimport)
#  endif
#else
#  define ZOKSMP_API
#endif
