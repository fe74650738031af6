# ZoUtil.dll: CUtilityLib and the other parts of the utility library linked in. Natively only
# the pure helpers build (zoutil_text), for the tests under the sanitizers.
if(NOT WIN32)
  add_library(zoutil_text STATIC ${CMAKE_CURRENT_LIST_DIR}/utility_text.cpp)
  target_include_directories(zoutil_text PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(zoutil_text PUBLIC fw_text)
  set_target_properties(zoutil_text PROPERTIES POSITION_INDEPENDENT_CODE ON)
else()
  set(ZOUTIL_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/utility_text.cpp
    ${CMAKE_CURRENT_LIST_DIR}/utility_registry_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/utility_files_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/utility_net_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/utility_misc_win.cpp)
  add_library(ZoUtil SHARED ${ZOUTIL_SOURCES})
  target_compile_definitions(ZoUtil PRIVATE ZOUTIL_BUILD)
  target_include_directories(ZoUtil PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(ZoUtil PUBLIC fw_win ws2_32 PRIVATE shell32 advapi32 imm32)
  set_target_properties(ZoUtil PROPERTIES PREFIX "")
  kelvara_deliverable(ZoUtil)
  # The other parts' static libraries are exported through this DLL.
  foreach(part ${ZOUTIL_INI_LIBS} ${ZOUTIL_CONTROL_LIBS})
    target_link_libraries(ZoUtil PRIVATE $<LINK_LIBRARY:WHOLE_ARCHIVE,${part}>)
  endforeach()

  # The launcher's own copy, with nothing exported or imported.
  add_library(zoutil_static STATIC ${ZOUTIL_SOURCES})
  target_compile_definitions(zoutil_static PUBLIC ZOUTIL_STATIC)
  target_include_directories(zoutil_static PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(zoutil_static PUBLIC fw_win shell32 advapi32 imm32 ws2_32)
endif()
