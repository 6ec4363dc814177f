# Warning flags for the project's own code (not for third-party code).
function(qv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(QV_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A shared library of this project: C linkage exports restricted by a version
# script, the library's own calls bound to its own code, a versioned SONAME.
#   qv_shared_library(NAME qvdate MODULE QVDATE VERSION_SCRIPT file SOURCES ...)
function(qv_shared_library)
  cmake_parse_arguments(A "" "NAME;VERSION_SCRIPT" "SOURCES;LIBS" ${ARGN})
  add_library(${A_NAME} SHARED ${A_SOURCES})
  qv_warnings(${A_NAME})
  set_target_properties(${A_NAME} PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS ${A_VERSION_SCRIPT})
  target_include_directories(${A_NAME} PUBLIC
    $<BUILD_INTERFACE:${QV_PUBLIC_INCLUDE}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_link_options(${A_NAME} PRIVATE
    -Wl,--version-script=${A_VERSION_SCRIPT}
    -Wl,-Bsymbolic -Wl,--no-undefined)
  target_link_libraries(${A_NAME} PRIVATE ${A_LIBS})
endfunction()
