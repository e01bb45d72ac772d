# Install rules and CPack for the Windows build: one zip per Dear ImGui release,
# qumo-<version>-imgui-<release>-win64.zip, holding qumo.dll, the player README and the licences.
# Only the `player` component is packaged (the test framework's own install rules stay out).
# Installing builds nothing: scripts/release.sh builds the module first.
if(NOT WIN32)
  return()
endif()

set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(qumo_package_imgui "${QUMO_IMGUI_ARCHIVE_NAME}")
if(QUMO_IMGUI_FROM_SOURCE AND QUMO_IMGUI_DISABLE_OBSOLETE_FUNCTIONS)
  string(APPEND qumo_package_imgui "-no-obsolete")
endif()

# The notices with the licence of the Dear ImGui tree being built in place of the default
# release's (the copyright years differ between releases).
file(READ "${PROJECT_SOURCE_DIR}/THIRD-PARTY-NOTICES.txt" qumo_notices)
set(qumo_imgui_license "")
foreach(name LICENSE.txt LICENSE)
  if(NOT qumo_imgui_license AND EXISTS "${qumo_imgui_header_dir}/${name}")
    file(READ "${qumo_imgui_header_dir}/${name}" qumo_imgui_license)
  endif()
endforeach()
if(qumo_imgui_license)
  set(qumo_before "From the release's licence file (LICENSE.txt, in old releases LICENSE):\n\n")
  set(qumo_after "\nDear ImGui includes stb_truetype")
  string(FIND "${qumo_notices}" "${qumo_before}" qumo_start)
  string(FIND "${qumo_notices}" "${qumo_after}" qumo_end)
  if(qumo_start LESS 0 OR qumo_end LESS qumo_start)
    message(FATAL_ERROR "THIRD-PARTY-NOTICES.txt: the Dear ImGui licence is not where it is expected")
  endif()
  string(LENGTH "${qumo_before}" qumo_length)
  math(EXPR qumo_start "${qumo_start} + ${qumo_length}")
  string(SUBSTRING "${qumo_notices}" 0 ${qumo_start} qumo_head)
  string(SUBSTRING "${qumo_notices}" ${qumo_end} -1 qumo_tail)
  string(STRIP "${qumo_imgui_license}" qumo_imgui_license)
  set(qumo_notices "${qumo_head}${qumo_imgui_license}\n${qumo_tail}")
else()
  message(WARNING "${qumo_imgui_header_dir} has no LICENSE.txt: the notices keep the default release's Dear ImGui licence")
endif()
file(WRITE "${CMAKE_BINARY_DIR}/package/THIRD-PARTY-NOTICES.txt" "${qumo_notices}")
# The player's guide (quick start, symptoms, settings) is README.md's own.
include(${CMAKE_CURRENT_LIST_DIR}/player_guide.cmake)
qumo_player_guide("${PROJECT_SOURCE_DIR}/README.md" QUMO_PLAYER_GUIDE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/README.md")
# One source for both kinds of zip: this release's, and the package of every build
# (scripts/release-universal.sh takes README-universal.txt from one release's tree).
set(QUMO_README_BUILT_FOR "This qumo.dll is built for hosts on Dear ImGui ${QUMO_IMGUI_BUILD_DESCRIPTION}.
(The same text is in the file's Properties, Details tab, \"File description\".)")
configure_file(packaging/README.txt.in "${CMAKE_BINARY_DIR}/package/README.txt" @ONLY NEWLINE_STYLE CRLF)
set(QUMO_README_BUILT_FOR "This qumo.dll fits hosts on every Dear ImGui release from 1.49 to 1.92.9b, the docking
branch's included: when the host loads it, it finds the build in the folder qumo-builds beside it
that fits the host's Dear ImGui, and hands the host to that build. Keep the folder beside it.")
configure_file(packaging/README.txt.in "${CMAKE_BINARY_DIR}/package/README-universal.txt" @ONLY NEWLINE_STYLE CRLF)

install(TARGETS qumo LIBRARY DESTINATION . COMPONENT player RUNTIME DESTINATION . COMPONENT player)
install(FILES "${CMAKE_BINARY_DIR}/package/README.txt" "${CMAKE_BINARY_DIR}/package/THIRD-PARTY-NOTICES.txt"
        LICENSE DESTINATION . COMPONENT player)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME qumo)
set(CPACK_PACKAGE_VENDOR "the QUMO authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "QUMO combat meter overlay for Dear ImGui ${QUMO_IMGUI_BUILD_DESCRIPTION}")
set(CPACK_PACKAGE_FILE_NAME "qumo-${PROJECT_VERSION}-imgui-${qumo_package_imgui}-win64")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL player)
set(CPACK_ARCHIVE_PLAYER_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}")
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)  # the debug information stays in the build tree
set(CPACK_OUTPUT_FILE_PREFIX "${PROJECT_SOURCE_DIR}/dist")
include(CPack)
