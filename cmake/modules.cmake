# The project's modules and the folders that mirror them (tests/, fuzz/, bench/).
# Adds <folder>/<module> for every module of KELVARA_MODULES that has a CMakeLists.txt there.
function(kelvara_add_modules folder)
  foreach(module ${KELVARA_MODULES})
    if(EXISTS ${folder}/${module}/CMakeLists.txt)
      add_subdirectory(${folder}/${module})
    endif()
  endforeach()
endfunction()
