# Checks qumo.dll with objdump -p: it imports only Windows' own DLLs (libgcc, libstdc++ and
# winpthread are linked in) and exports exactly ModInit, ModRender and ModUnInit, undecorated.
# Run as: cmake -DOBJDUMP=... -DDLL=... -P dll_imports_exports.cmake. A split build's DLLs pass
# ALSO_IMPORTS (the core's file name, which the build imports) or EXPORTS (the core's calls, by
# commas).
cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED EXPORTS)
  set(EXPORTS "ModInit,ModRender,ModUnInit")
endif()
string(REPLACE "," ";" EXPORTS "${EXPORTS}")
get_filename_component(dll_name "${DLL}" NAME)
execute_process(COMMAND "${OBJDUMP}" -p "${DLL}" OUTPUT_VARIABLE dump RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "objdump -p ${DLL} failed: ${result}")
endif()

set(system_dlls kernel32.dll msvcrt.dll ucrtbase.dll user32.dll ws2_32.dll mswsock.dll advapi32.dll
                imm32.dll gdi32.dll shell32.dll ole32.dll bcrypt.dll crypt32.dll ntdll.dll)
string(REGEX MATCHALL "DLL Name: [^\n]+" import_lines "${dump}")
set(imports "")
foreach(line IN LISTS import_lines)
  string(REGEX REPLACE "DLL Name: " "" name "${line}")
  string(STRIP "${name}" name)
  list(APPEND imports "${name}")
  string(TOLOWER "${name}" lower)
  string(TOLOWER "${ALSO_IMPORTS}" also_lower)
  if(NOT lower IN_LIST system_dlls AND NOT lower MATCHES "^api-ms-win-" AND NOT lower STREQUAL also_lower)
    message(SEND_ERROR "${dll_name} imports ${name}, which is not a Windows system DLL")
  endif()
endforeach()
if(NOT imports)
  message(SEND_ERROR "no imports found in the objdump output")
endif()

# The names follow the "[Ordinal/Name Pointer] Table" heading, one "[   n] Name" a line.
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n([^\n]+\n?)*" export_block "${dump}")
string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" export_lines "${export_block}")
set(exports "")
foreach(line IN LISTS export_lines)
  string(REGEX REPLACE "^\\[ *[0-9]+\\] " "" name "${line}")
  string(STRIP "${name}" name)
  list(APPEND exports "${name}")
endforeach()
list(SORT exports)
list(SORT EXPORTS)
if(NOT exports STREQUAL EXPORTS)
  message(SEND_ERROR "${dll_name} exports [${exports}], expected exactly [${EXPORTS}]")
endif()
message(STATUS "imports: ${imports}; exports: ${exports}")
