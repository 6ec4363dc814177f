# Install rules and package files.
#
# cmake --install puts the shared libraries of QV_PACKAGE_LIBRARIES (with
# their SONAME links) into the library directory, the public headers into
# include/qv, the qv command into bin and its manual page into
# share/man/man1, and writes, for each of those libraries,
#   <libdir>/cmake/qv/qvConfig.cmake       find_package(qv): qv::NAME, and
#                                          all of them in qv_LIBRARIES
#   <libdir>/pkgconfig/qvNAME.pc
# (install.consumer checks the README's lists against the installed tree).
# Both kinds of package file locate the prefix from their own place, so the
# tree works wherever it is installed (cmake --install --prefix DIR).

include(CMakePackageConfigHelpers)

set(QV_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/qv)
set(QV_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# Library target, its name in the package, its pkg-config description.
set(QV_PACKAGE_LIBRARIES
  "qvplatform|platform|Platform stand-in: profile, loader, windows, drawing devices"
  "qvdate|date|Date library QVDATE: Gregorian calendar 1582..2399, Julian day numbers, date text"
  "qvcalc|calc|Math library QVCALC: functions on 48-bit reals with a sticky error flag"
  "qvbar|bar|Progress bar control library QVBAR: the QVBar window class"
  "qvctl|ctl|Custom-control module QVCTL: the dialog class bordlg and the controls BorShade, BorCheck, BorBtn"
  "qvdata|data|Data library: 48-bit reals as doubles and decimal text, array forms of the date conversions"
  "qvguard|guard|Guard library: runtime errors of QVCALC returned to guarded calls")

set(QV_INSTALLED_LIBRARIES)
set(QV_PACKAGE_TARGETS)
foreach(entry IN LISTS QV_PACKAGE_LIBRARIES)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 lib)
  list(GET fields 1 export_name)
  list(GET fields 2 description)
  if(NOT TARGET ${lib})
    continue()
  endif()
  list(APPEND QV_INSTALLED_LIBRARIES ${lib})
  list(APPEND QV_PACKAGE_TARGETS qv::${export_name})
  set_target_properties(${lib} PROPERTIES EXPORT_NAME ${export_name})
  # Every library finds the platform stand-in beside itself.
  set_target_properties(${lib} PROPERTIES INSTALL_RPATH "\$ORIGIN")

  # pkg-config: prefix relative to the .pc file's own directory.
  set(QV_PC_NAME ${lib})
  set(QV_PC_DESCRIPTION "${description}")
  file(RELATIVE_PATH QV_PC_TO_PREFIX
    "/qvroot/${QV_INSTALL_PKGCONFIGDIR}" "/qvroot")
  if(lib STREQUAL "qvplatform" OR lib STREQUAL "qvguard")
    set(QV_PC_REQUIRES_PRIVATE "")
  else()
    set(QV_PC_REQUIRES_PRIVATE "qvplatform")
  endif()
  configure_file(${CMAKE_CURRENT_LIST_DIR}/qv.pc.in
    ${PROJECT_BINARY_DIR}/pkgconfig/${lib}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/${lib}.pc
    DESTINATION ${QV_INSTALL_PKGCONFIGDIR})
endforeach()

if(QV_INSTALLED_LIBRARIES)
  install(TARGETS ${QV_INSTALLED_LIBRARIES}
    EXPORT qvTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(EXPORT qvTargets
    NAMESPACE qv::
    FILE qvTargets.cmake
    DESTINATION ${QV_INSTALL_CMAKEDIR})
endif()

install(FILES
  ${CMAKE_CURRENT_SOURCE_DIR}/include/qv/qvtypes.h
  ${CMAKE_CURRENT_SOURCE_DIR}/include/qv/qvplatform.h
  ${CMAKE_CURRENT_SOURCE_DIR}/include/qv/qvdate.h
  ${CMAKE_CURRENT_SOURCE_DIR}/include/qv/qvcalc.h
  ${CMAKE_CURRENT_SOURCE_DIR}/include/qv/qvbar.h
  ${CMAKE_CURRENT_SOURCE_DIR}/include/qv/qvctl.h
  ${CMAKE_CURRENT_SOURCE_DIR}/include/qv/qvdata.h
  ${CMAKE_CURRENT_SOURCE_DIR}/include/qv/qvguard.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qv)

# The Python package, beside the libraries it loads (it finds them two
# levels up from itself).
set(QV_INSTALL_PYTHONDIR ${CMAKE_INSTALL_LIBDIR}/python3/dist-packages CACHE STRING
  "Where cmake --install puts the Python package qv")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/python/qv DESTINATION ${QV_INSTALL_PYTHONDIR}
  PATTERN __pycache__ EXCLUDE)

if(TARGET qv)
  install(TARGETS qv RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/tools/qv/qv.1
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

list(JOIN QV_PACKAGE_TARGETS " " QV_PACKAGE_TARGETS)
configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/qvConfig.cmake.in
  ${PROJECT_BINARY_DIR}/cmake/qvConfig.cmake
  INSTALL_DESTINATION ${QV_INSTALL_CMAKEDIR})
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/cmake/qvConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/cmake/qvConfig.cmake
  ${PROJECT_BINARY_DIR}/cmake/qvConfigVersion.cmake
  DESTINATION ${QV_INSTALL_CMAKEDIR})

# The licence travels with the files it covers.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
