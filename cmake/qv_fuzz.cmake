# Compiler set-up of the fuzz build (QV_BUILD_FUZZ, clang): every target is
# compiled for libFuzzer's coverage (-fsanitize=fuzzer-no-link; the fuzz
# targets add the driver), and links the sanitizer runtimes as shared
# objects found through an rpath. The paths come from the compiler itself,
# so the build works wherever clang and GCC are installed.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang" OR NOT CMAKE_C_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "QV_BUILD_FUZZ needs clang for C and C++ (Debian's clang-14 and libclang-rt-14-dev; use the fuzz preset)")
endif()

# The directory of the sanitizer and fuzzer runtimes.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-runtime-dir
  OUTPUT_VARIABLE QV_CLANG_RUNTIME_DIR OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT IS_DIRECTORY "${QV_CLANG_RUNTIME_DIR}")
  message(FATAL_ERROR "${CMAKE_CXX_COMPILER} names no runtime directory: install Debian's libclang-rt-14-dev")
endif()
file(GLOB QV_CLANG_FUZZER_RUNTIME "${QV_CLANG_RUNTIME_DIR}/libclang_rt.fuzzer*.a")
if(NOT QV_CLANG_FUZZER_RUNTIME)
  message(FATAL_ERROR "libFuzzer is missing from ${QV_CLANG_RUNTIME_DIR}: install Debian's libclang-rt-14-dev")
endif()

# The GCC installation clang uses: its own include directory holds
# quadmath.h, which clang does not ship; searched after clang's own.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -v
  ERROR_VARIABLE verbose OUTPUT_QUIET RESULT_VARIABLE status)
string(REGEX MATCH "Selected GCC installation: ([^\n]*)" match "${verbose}")
if(NOT match)
  message(FATAL_ERROR "${CMAKE_CXX_COMPILER} found no GCC installation: install Debian's g++")
endif()
file(REAL_PATH "${CMAKE_MATCH_1}" QV_GCC_INSTALL_DIR)

add_compile_options(-fsanitize=fuzzer-no-link)
# In the flags rather than the compile options, so that configure checks
# (the 48-bit reals' test for __float128 and libquadmath) see it too.
string(APPEND CMAKE_CXX_FLAGS " -idirafter ${QV_GCC_INSTALL_DIR}/include")
add_link_options(-shared-libsan "LINKER:-rpath,${QV_CLANG_RUNTIME_DIR}")
message(STATUS "qv fuzz build: runtimes in ${QV_CLANG_RUNTIME_DIR}, GCC headers from ${QV_GCC_INSTALL_DIR}/include")
