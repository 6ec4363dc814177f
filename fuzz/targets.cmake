# The list of fuzz targets (fuzz/targets.list): qv_fuzz_listed(NAME) stops
# the configuration when NAME is not on it, so that every target the build
# makes is also one that run-long.sh runs and run-short.sh finds options
# for; it records NAME in the global property QV_FUZZ_TARGETS.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/targets.list qv_fuzz_list_lines REGEX "^[a-z0-9-]")
set(QV_FUZZ_LIST "")
foreach(line IN LISTS qv_fuzz_list_lines)
  string(REGEX REPLACE "[ \t].*" "" name "${line}")
  list(APPEND QV_FUZZ_LIST ${name})
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/targets.list)

function(qv_fuzz_listed name)
  if(NOT name IN_LIST QV_FUZZ_LIST)
    message(FATAL_ERROR "fuzz target ${name} is not in fuzz/targets.list")
  endif()
  set_property(GLOBAL APPEND PROPERTY QV_FUZZ_TARGETS ${name})
endfunction()
