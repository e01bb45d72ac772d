# Tells from qumo.dll itself what a failed Dear ImGui assert does in it: ABORT where it imports the
# C library's assert (_assert, _wassert), LOG where it carries the line it tells one with instead
# (QUMO_IMGUI_ASSERTS=LOG), OFF where it has neither. Fails unless that is EXPECTED, where given.
# Run as: cmake -DOBJDUMP=... -DDLL=... [-DEXPECTED=LOG] -P dll_assert_mode.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${OBJDUMP}" -p "${DLL}" OUTPUT_VARIABLE dump RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "objdump -p ${DLL} failed: ${result}")
endif()
# The import table names one function a line: "<address> <hint> <name>".
string(REGEX MATCH "\n[\t ]+([0-9a-f]+[\t ]+)+_w?assert\n" imports_assert "${dump}")
file(STRINGS "${DLL}" told REGEX "a Dear ImGui check failed at")
if(imports_assert AND told)
  message(FATAL_ERROR "${DLL} both imports assert and tells of failed asserts")
elseif(imports_assert)
  set(mode ABORT)
elseif(told)
  set(mode LOG)
else()
  set(mode OFF)
endif()
if(DEFINED EXPECTED AND NOT mode STREQUAL EXPECTED)
  message(FATAL_ERROR "${DLL}: Dear ImGui asserts ${mode}, expected ${EXPECTED}")
endif()
message(STATUS "${DLL}: Dear ImGui asserts ${mode}")
