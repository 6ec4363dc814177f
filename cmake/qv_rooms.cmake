# qv_rooms.cmake: the include walls between the project's folders (rooms).
#
#   qv_room(TARGET PUBLIC|PRIVATE|INTERFACE PATH...)
#
# Gives TARGET an include root of its own in the build tree,
# rooms/TARGET.SCOPE/, that holds symbolic links to the source paths
# (folders or single headers, relative to the source tree) the target may
# see under their full names ("date/settings.h"): its own folder and the
# interface headers it declares of other rooms. PUBLIC and INTERFACE pass
# the root on to every target that links TARGET: that is how a room offers
# its interface. No target has the whole source tree on its include path,
# so an include of a header that the target neither owns, declares nor
# gets from a target it links fails at compile time.
#
# The root is made anew at every configuration, so a path taken out of a
# list is gone from the build tree too. A path inside one already listed
# is covered by it.
function(qv_room target scope)
  string(TOLOWER ${scope} kind)
  set(root ${PROJECT_BINARY_DIR}/rooms/${target}.${kind})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  set(paths ${ARGN})
  list(SORT paths)
  set(linked "")
  foreach(path IN LISTS paths)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${path})
      message(FATAL_ERROR "qv_room(${target}): no ${path} in the source tree")
    endif()
    set(covered OFF)
    foreach(done IN LISTS linked)
      string(FIND "${path}/" "${done}/" at)
      if(at EQUAL 0)
        set(covered ON)
      endif()
    endforeach()
    if(covered)
      continue()
    endif()
    list(APPEND linked ${path})
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${path} ${root}/${path} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} $<BUILD_INTERFACE:${root}>)
endfunction()

# The folder of the calling CMakeLists.txt, relative to the source tree.
function(qv_room_here var)
  file(RELATIVE_PATH here ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(${var} ${here} PARENT_SCOPE)
endfunction()
