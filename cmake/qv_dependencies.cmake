# Outside dependencies: each is found here or stops the configuration with
# the Debian package that provides it (the whole list, with what needs
# each package, is tools/deps/debian-packages.txt; `make deps` installs it).
#
#   qv_require_package(NAME DEBIAN_PACKAGE [find_package arguments...])
#       find_package(NAME ...) that must succeed
#   qv_require_pkg_config(PREFIX MODULE DEBIAN_PACKAGE)
#       the pkg-config module MODULE as the imported target PkgConfig::PREFIX
#   qv_require_program(VARIABLE PROGRAM DEBIAN_PACKAGE)
#       the path of PROGRAM in VARIABLE
# Around the calls for an optional part, set QV_NEEDED_BY to its option
# (QV_BUILD_TESTS, ...): the message then names that option too.
# Every Debian package that the configuration asks for is written, at the
# end of it, to <build>/debian-packages-used.txt, one a line (the test
# install.demo_dependencies compares it with the demo's list).

set(QV_DEBIAN_PACKAGES_USED_FILE ${CMAKE_CURRENT_BINARY_DIR}/debian-packages-used.txt)
function(qv_note_debian_packages packages)
  separate_arguments(names UNIX_COMMAND "${packages}")
  set_property(GLOBAL APPEND PROPERTY QV_DEBIAN_PACKAGES_USED ${names})
endfunction()
function(qv_write_debian_packages_used)
  get_property(used GLOBAL PROPERTY QV_DEBIAN_PACKAGES_USED)
  list(REMOVE_DUPLICATES used)
  list(SORT used)
  list(JOIN used "\n" text)
  file(WRITE ${QV_DEBIAN_PACKAGES_USED_FILE} "${text}\n")
endfunction()
cmake_language(DEFER CALL qv_write_debian_packages_used)

macro(qv_require_package name debian)
  qv_note_debian_packages("${debian}")
  find_package(${name} ${ARGN} QUIET)
  if(NOT ${name}_FOUND)
    qv_missing_dependency("${name}" "${debian}")
  endif()
endmacro()

macro(qv_require_pkg_config prefix module debian)
  qv_note_debian_packages("pkgconf ${debian}")
  find_package(PkgConfig QUIET)
  if(NOT PkgConfig_FOUND)
    qv_missing_dependency("pkg-config" "pkgconf")
  endif()
  pkg_check_modules(${prefix} QUIET IMPORTED_TARGET ${module})
  if(NOT ${prefix}_FOUND)
    qv_missing_dependency("${module}" "${debian}")
  endif()
endmacro()

macro(qv_require_program variable program debian)
  qv_note_debian_packages("${debian}")
  find_program(${variable} ${program})
  if(NOT ${variable})
    qv_missing_dependency("${program}" "${debian}")
  endif()
endmacro()

# The message names the package and, for an optional part, its option.
function(qv_missing_dependency what debian)
  set(off "")
  if(QV_NEEDED_BY)
    set(off ", or configure with -D${QV_NEEDED_BY}=OFF")
  endif()
  message(FATAL_ERROR "${what} was not found: install Debian's ${debian} (sudo apt-get install ${debian})${off}")
endfunction()

# MPFR (libmpfr-dev), the reference of the 48-bit real function checks
# (tests, fuzz targets): the imported target qv::mpfr.
function(qv_require_mpfr)
  qv_note_debian_packages(libmpfr-dev)
  if(TARGET qv::mpfr)
    return()
  endif()
  find_path(QV_MPFR_INCLUDE_DIR mpfr.h)
  find_library(QV_MPFR_LIBRARY mpfr)
  if(NOT QV_MPFR_INCLUDE_DIR OR NOT QV_MPFR_LIBRARY)
    qv_missing_dependency("MPFR" "libmpfr-dev")
  endif()
  add_library(qv::mpfr UNKNOWN IMPORTED GLOBAL)
  set_target_properties(qv::mpfr PROPERTIES
    IMPORTED_LOCATION "${QV_MPFR_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${QV_MPFR_INCLUDE_DIR}")
endfunction()
