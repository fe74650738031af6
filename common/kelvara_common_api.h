// Export control of the common library: exported from KelvaraCommon.dll, imported by the
// programs and the component.
#pragma once

#if defined(_WIN32) && !defined(KELVARA_COMMON_STATIC)
#  if defined(KELVARA_COMMON_BUILD)
#    define KELVARA_COMMON_API __declspec(dllexport)
#  else
#    define KELVARA_COMMON_API __declspec(dllimport)
#  endif
#else
#  define KELVARA_COMMON_API
#endif
