# The encoded INI reader (CIniEncoder), portable; exported through ZoUtil.dll, which links this
# archive whole (ZOUTIL_INI_LIBS). Its key comes from the deployment constants.
include(${CMAKE_SOURCE_DIR}/cmake/deployment_constants.cmake)
add_library(util_ini STATIC ${CMAKE_CURRENT_LIST_DIR}/ini_encoder.cpp)
target_include_directories(util_ini PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(util_ini PRIVATE deployment_constants)
set_target_properties(util_ini PROPERTIES POSITION_INDEPENDENT_CODE ON)
if(WIN32)
  target_compile_definitions(util_ini PRIVATE ZOUTIL_BUILD)
endif()
set(ZOUTIL_INI_LIBS util_ini)
