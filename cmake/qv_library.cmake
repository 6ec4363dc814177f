# qv_add_library: one qv library as a static core and a thin shared shell.
#
#   qv_add_library(NAME qvdate
#     VERSION_NODE QVDATE_1.0              symbol version of every export
#     EXPORTS FIRSTJD ... qv_module_entry  the exact dynamic symbol table,
#                                          or "*" for any C name
#     [PRIVATE_NODE N PRIVATE_EXPORTS ...] names under a second node
#     [CORE_SOURCES ...] [CORE_LIBS ...]   the logic: static library
#                                          NAME_core, linked by the tests
#     [SOURCES ...] [LIBS ...]             the shell's own files and links
#     [MODULE_SHELL]                       add the loader's shell
#                                          (platform/shell/module_shell.cpp)
#     [SEES date/settings.h ...]           interface headers of other rooms
#                                          that core and shell include
#     [OFFERS date/choices.h ...]          headers of this room that the
#                                          targets linking the shell see
#     [ALIAS qv::date])
#
# Three files beside the caller's CMakeLists.txt and one header go with
# each library, by name: NAME.map (its version script), NAME.3 (its manual
# page, installed in section 3) and include/qv/NAME.h (its public header).
#
# The shell is the shared object libNAME.so.1: it links the core (and
# LIBS), exports through the version script NAME.map, binds its own calls to its own code (-Bsymbolic), leaves
# no symbol undefined, and carries the project's version and SONAME. With
# the tests on, NAME.exports checks the dynamic symbol table against
# EXPORTS and the version nodes (tests/check_exports.sh), and NAME.manual
# that the manual page names every function of the header
# (tests/check_manual.sh).
#
# Core and shell compile with hidden visibility; the core is position
# independent so that the shell can link it. Both see the public headers,
# the library's own folder under its full name (includes
# "date/settings.h") and SEES (qv_room, cmake/qv_rooms.cmake); the core
# passes its folder and SEES on to the targets that link it (the tests),
# the shell only the public headers and OFFERS. A module shell also sees
# platform/shell/.
function(qv_add_library)
  cmake_parse_arguments(A "MODULE_SHELL" "NAME;VERSION_NODE;PRIVATE_NODE;ALIAS"
    "CORE_SOURCES;CORE_LIBS;SOURCES;LIBS;EXPORTS;PRIVATE_EXPORTS;SEES;OFFERS" ${ARGN})
  if(NOT A_NAME OR NOT A_VERSION_NODE OR NOT A_EXPORTS)
    message(FATAL_ERROR "qv_add_library: NAME, VERSION_NODE and EXPORTS are required")
  endif()
  set(map ${CMAKE_CURRENT_SOURCE_DIR}/${A_NAME}.map)
  set(manual ${CMAKE_CURRENT_SOURCE_DIR}/${A_NAME}.3)
  set(header ${QV_PUBLIC_INCLUDE}/qv/${A_NAME}.h)
  foreach(file map manual header)
    if(NOT EXISTS ${${file}})
      message(FATAL_ERROR "qv_add_library(${A_NAME}): no ${file} ${${file}}")
    endif()
  endforeach()
  qv_room_here(here)
  set(hidden
    POSITION_INDEPENDENT_CODE ON
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)

  set(shell_libs ${A_LIBS})
  if(A_CORE_SOURCES)
    add_library(${A_NAME}_core STATIC ${A_CORE_SOURCES})
    qv_warnings(${A_NAME}_core)
    set_target_properties(${A_NAME}_core PROPERTIES ${hidden})
    target_include_directories(${A_NAME}_core PUBLIC $<BUILD_INTERFACE:${QV_PUBLIC_INCLUDE}>)
    qv_room(${A_NAME}_core PUBLIC ${here} ${A_SEES})
    target_link_libraries(${A_NAME}_core PUBLIC ${A_CORE_LIBS})
    list(PREPEND shell_libs ${A_NAME}_core)
  endif()

  set(sources ${A_SOURCES})
  if(A_MODULE_SHELL)
    list(APPEND sources ${PROJECT_SOURCE_DIR}/platform/shell/module_shell.cpp)
  endif()
  add_library(${A_NAME} SHARED ${sources})
  qv_warnings(${A_NAME})
  set_target_properties(${A_NAME} PROPERTIES ${hidden}
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    LINK_DEPENDS ${map})
  target_include_directories(${A_NAME}
    PUBLIC
      $<BUILD_INTERFACE:${QV_PUBLIC_INCLUDE}>
      $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  set(shell_sees ${here} ${A_SEES})
  if(A_MODULE_SHELL)
    list(APPEND shell_sees platform/shell)
  endif()
  qv_room(${A_NAME} PRIVATE ${shell_sees})
  if(A_OFFERS)
    qv_room(${A_NAME} INTERFACE ${A_OFFERS})
  endif()
  target_link_options(${A_NAME} PRIVATE
    -Wl,--version-script=${map} -Wl,-Bsymbolic -Wl,--no-undefined)
  target_link_libraries(${A_NAME} PRIVATE ${shell_libs})
  if(A_ALIAS)
    add_library(${A_ALIAS} ALIAS ${A_NAME})
  endif()

  install(FILES ${manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man3)

  if(QV_BUILD_TESTS)
    add_test(NAME ${A_NAME}.manual
      COMMAND sh ${PROJECT_SOURCE_DIR}/tests/check_manual.sh ${manual} ${header})
    set_tests_properties(${A_NAME}.manual PROPERTIES LABELS unit)
    list(JOIN A_EXPORTS " " names)
    list(JOIN A_PRIVATE_EXPORTS " " private_names)
    add_test(NAME ${A_NAME}.exports
      COMMAND sh ${PROJECT_SOURCE_DIR}/tests/check_exports.sh $<TARGET_FILE:${A_NAME}>
        ${A_VERSION_NODE} "${names}" "${A_PRIVATE_NODE}" "${private_names}")
    set_tests_properties(${A_NAME}.exports PROPERTIES LABELS unit)
  endif()
endfunction()
