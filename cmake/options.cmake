# Compile options carried by INTERFACE targets, linked PRIVATE by our own targets only.

add_library(qumo_warnings INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(qumo_warnings INTERFACE -Wall -Wextra)
endif()

set(QUMO_SANITIZE "" CACHE STRING "Sanitizers to build with: empty, 'address,undefined' or 'thread'")
add_library(qumo_sanitizers INTERFACE)
if(QUMO_SANITIZE)
  target_compile_options(qumo_sanitizers INTERFACE -fsanitize=${QUMO_SANITIZE} -fno-omit-frame-pointer -g)
  target_link_options(qumo_sanitizers INTERFACE -fsanitize=${QUMO_SANITIZE})
  # Boost.Asio's handler fences are in its headers; GCC warns that tsan cannot model them.
  if(QUMO_SANITIZE MATCHES "thread" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(qumo_sanitizers INTERFACE -Wno-tsan)
  endif()
endif()

# libFuzzer steers by the coverage of the code under test, so our libraries get its coverage
# instrumentation too; only the fuzz targets link libFuzzer itself.
if(QUMO_BUILD_FUZZERS)
  target_compile_options(qumo_sanitizers INTERFACE -fsanitize=fuzzer-no-link)
endif()
