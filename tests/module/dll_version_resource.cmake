# Reads qumo.dll's version resource back with windres (which reads the resource section of a PE
# file as COFF input) and checks what a player sees in the file's Properties: QUMO, this version,
# and a description naming the Dear ImGui release the DLL was built for, with its configuration;
# with -DFRONT=ON (the package's front module) one saying that it chooses among its builds.
# Run as: cmake -DWINDRES=... -DDLL=... -DVERSION=0.2.0 -DIMGUI=1.92.9b-docking -P dll_version_resource.cmake
#         cmake -DWINDRES=... -DDLL=... -DVERSION=0.2.0 -DFRONT=ON -P dll_version_resource.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${WINDRES}" -J coff -O rc -i "${DLL}"
                OUTPUT_VARIABLE rc ERROR_VARIABLE error RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "windres could not read the resources of ${DLL}: ${error}")
endif()
if(NOT rc MATCHES "[0-9]+ VERSIONINFO")
  message(FATAL_ERROR "${DLL} has no version resource")
endif()

function(string_value key out)
  if(rc MATCHES "VALUE \"${key}\", \"([^\"]*)\"")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    message(SEND_ERROR "the version resource has no ${key}")
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()
string_value(ProductName product)
string_value(ProductVersion product_version)
string_value(FileVersion file_version)
string_value(FileDescription description)
string_value(OriginalFilename file_name)

if(NOT product STREQUAL "QUMO")
  message(SEND_ERROR "ProductName is \"${product}\", expected \"QUMO\"")
endif()
foreach(value IN ITEMS product_version file_version)
  if(NOT "${${value}}" STREQUAL "${VERSION}")
    message(SEND_ERROR "${value} is \"${${value}}\", expected \"${VERSION}\"")
  endif()
endforeach()
if(NOT file_name STREQUAL "qumo.dll")
  message(SEND_ERROR "OriginalFilename is \"${file_name}\", expected \"qumo.dll\"")
endif()
string(REPLACE "." ", " numeric "${VERSION}")
foreach(field IN ITEMS FILEVERSION PRODUCTVERSION)
  if(NOT rc MATCHES "${field} ${numeric}, 0\n")
    message(SEND_ERROR "${field} is not ${numeric}, 0")
  endif()
endforeach()

if(FRONT)
  if(NOT description STREQUAL
     "QUMO combat meter overlay: chooses among its builds for every supported Dear ImGui release the one that fits the host")
    message(SEND_ERROR "FileDescription \"${description}\" does not say that the front chooses among the builds")
  endif()
  message(STATUS "${DLL}: ${product} ${product_version}, \"${description}\"")
  return()
endif()

# An archive name such as 1.92.9b-docking is described as "1.92.9b (docking)".
set(release "${IMGUI}")
set(docking "")
if(release MATCHES "^(.*)-docking$")
  set(release "${CMAKE_MATCH_1}")
  set(docking " \\(docking\\)")
endif()
string(REPLACE "." "\\." release_pattern "${release}")
if(NOT description MATCHES "^QUMO combat meter overlay for Dear ImGui ${release_pattern}${docking}, ImWchar (16|32)-bit, ImDrawIdx (16|32)-bit(, |$)")
  message(SEND_ERROR "FileDescription \"${description}\" does not name Dear ImGui ${IMGUI} and its configuration")
endif()
message(STATUS "${DLL}: ${product} ${product_version}, \"${description}\"")
