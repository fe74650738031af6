# The user-interface controls, the picture control and the network statistics of the utility
# library. The GIF block walker is portable (tests, fuzzing); the rest is Win32.
# The library's classes are exported from ZoUtil.dll (ZOUTIL_BUILD while compiling them):
# the DLL has to link these archives whole (ZOUTIL_CONTROL_LIBS).
add_library(zoutil_gif STATIC gif_frames.cpp)
target_include_directories(zoutil_gif PUBLIC ${CMAKE_SOURCE_DIR})
set_target_properties(zoutil_gif PROPERTIES POSITION_INDEPENDENT_CODE ON)
set(ZOUTIL_CONTROL_LIBS zoutil_gif)
