# Runs PROGRAM ARG, expects it to end with runtime error CODE, takes the
# place from "Error: Runtime error NNN at XXXX:XXXX." and checks that
# addr2line, on LIBRARY, names FUNCTION there.
#   cmake -DPROGRAM=... -DARG=... -DCODE=... -DLIBRARY=... -DFUNCTION=... -P check_fault_place.cmake
execute_process(COMMAND ${PROGRAM} ${ARG}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc STREQUAL "${CODE}")
  message(FATAL_ERROR "${PROGRAM} ${ARG}: exit status ${rc}, expected ${CODE}\n${err}")
endif()
if(NOT err MATCHES "Error: Runtime error ${CODE} at ([0-9A-F][0-9A-F][0-9A-F][0-9A-F]):([0-9A-F][0-9A-F][0-9A-F][0-9A-F])\\.")
  message(FATAL_ERROR "no runtime error message in:\n${err}")
endif()
set(place "0x${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
execute_process(COMMAND addr2line -f -e ${LIBRARY} ${place}
  RESULT_VARIABLE rc OUTPUT_VARIABLE where ERROR_VARIABLE a2l_err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "addr2line failed: ${a2l_err}")
endif()
string(REGEX REPLACE "\n.*" "" name "${where}")
if(NOT name STREQUAL "${FUNCTION}")
  message(FATAL_ERROR "place ${place} is in '${name}', expected ${FUNCTION}:\n${where}")
endif()
message(STATUS "${ARG}: ${err} -> ${where}")
