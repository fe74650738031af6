// Export control of the drawing library: its classes are exported from ZoDraw.dll and imported
// by the programs that draw skins.
#pragma once

#if defined(_WIN32) && !defined(ZODRAW_STATIC)
#  if defined(ZODRAW_BUILD)
#    define ZODRAW_API __declspec(dllexport)
#  else
#    define ZODRAW_API __declspec(dllimport)
#  endif
#else
#  define ZODRAW_API
#endif
