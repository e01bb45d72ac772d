# The Dear ImGui release and configuration of this build as text, read from the tree's own headers
# at configure time, for qumo.dll's version resource (which windres compiles, so no C++ can give
# it). The compatibility library checks at compile time that these are the values the compiler
# sees (src/imgui_compat/imgui_version.cpp).
#
# Sets QUMO_IMGUI_HEADER_VERSION (imgui.h's IMGUI_VERSION, "1.89.1 WIP"), QUMO_IMGUI_RELEASE (the
# release by its tag: QUMO_IMGUI_VERSION without "-docking" where a release archive is built, since
# three tags' headers name them otherwise, 1.84.1 saying "1.84b", 1.89.1 "1.89.1 WIP" and 1.90
# "1.90.0"; the header's text elsewhere, snapshots included), QUMO_IMGUI_HEADER_VERSION_NUM (the
# release as one number read from that text, for the trees before 1.63 whose imgui.h has no
# IMGUI_VERSION_NUM: 1.51 is 15100, "1.62 WIP" 16199),
# QUMO_IMGUI_DOCKING (0 or 1), QUMO_IMGUI_ARCHIVE_NAME (the release as its archive names it),
# QUMO_IMWCHAR_BITS, QUMO_IMDRAWIDX_BITS (16 or 32) and
# QUMO_IMGUI_BUILD_DESCRIPTION ("1.92.9b (docking), ImWchar 16-bit, ImDrawIdx 16-bit", as
# ImGuiBuildDescription() says it, then the user config and the obsolete functions where they
# differ from the release's defaults).

if(qumo_imgui_tree)
  set(qumo_imgui_header_dir "${qumo_imgui_tree}")
else()
  find_path(qumo_imgui_header_dir imgui.h PATHS ${IMGUI_PC_INCLUDE_DIRS} NO_DEFAULT_PATH REQUIRED)
endif()

file(STRINGS "${qumo_imgui_header_dir}/imgui.h" qumo_version_line REGEX "^#define IMGUI_VERSION[ \t]+\"")
if(NOT qumo_version_line)
  message(FATAL_ERROR "${qumo_imgui_header_dir}/imgui.h defines no IMGUI_VERSION")
endif()
string(REGEX REPLACE ".*\"([^\"]+)\".*" "\\1" QUMO_IMGUI_HEADER_VERSION "${qumo_version_line}")
if(NOT QUMO_IMGUI_HEADER_VERSION MATCHES "^([0-9]+)\\.([0-9]+)(\\.([0-9]+))?")
  message(FATAL_ERROR "${qumo_imgui_header_dir}/imgui.h: no release number in IMGUI_VERSION \"${QUMO_IMGUI_HEADER_VERSION}\"")
endif()
set(qumo_patch 0)
if(CMAKE_MATCH_4)
  set(qumo_patch ${CMAKE_MATCH_4})
endif()
math(EXPR QUMO_IMGUI_HEADER_VERSION_NUM "${CMAKE_MATCH_1} * 10000 + ${CMAKE_MATCH_2} * 100 + ${qumo_patch} * 10")
# A tree between releases says "1.62 WIP": it lies after the release before 1.62 and before 1.62
# itself, so its number is 1.62's less one, as the trees that have IMGUI_VERSION_NUM number it
# ("1.87 WIP" is 18606).
if(QUMO_IMGUI_HEADER_VERSION MATCHES " WIP$")
  math(EXPR QUMO_IMGUI_HEADER_VERSION_NUM "${QUMO_IMGUI_HEADER_VERSION_NUM} - 1")
endif()
# A snapshot (a tree between releases, or the docking branch before its tags) is named by the
# header's own text; a release by its tag.
set(QUMO_IMGUI_RELEASE "${QUMO_IMGUI_HEADER_VERSION}")
if(QUMO_IMGUI_VERSION AND NOT QUMO_IMGUI_SNAPSHOT)
  string(REGEX REPLACE "-docking$" "" QUMO_IMGUI_RELEASE "${QUMO_IMGUI_VERSION}")
endif()

# A tree QUMO cannot serve stops here, with one line naming it and why: one in the middle of
# 1.92's font rework, whose textures (IMGUI_HAS_TEXTURES) came in before its API settled at
# 1.92.0 (19200); neither the code for 1.91 nor the code for 1.92 fits it.
file(STRINGS "${qumo_imgui_header_dir}/imgui.h" qumo_number_line REGEX "^#define IMGUI_VERSION_NUM[ \t]+[0-9]+")
file(STRINGS "${qumo_imgui_header_dir}/imgui.h" qumo_textures_line REGEX "^[ \t]*#[ \t]*define[ \t]+IMGUI_HAS_TEXTURES")
string(REGEX REPLACE ".*[ \t]([0-9]+).*" "\\1" qumo_tree_number "${qumo_number_line}")
if(qumo_textures_line AND qumo_tree_number AND qumo_tree_number LESS 19200)
  set(qumo_tree_name "${qumo_imgui_header_dir}")
  if(QUMO_IMGUI_SNAPSHOT)
    set(qumo_tree_name "${QUMO_IMGUI_SNAPSHOT}")
  endif()
  # A leading space keeps CMake from wrapping the line.
  message(FATAL_ERROR " Dear ImGui \"${QUMO_IMGUI_HEADER_VERSION}\" (${qumo_tree_number}, ${qumo_tree_name}) cannot be served: it is in the middle of 1.92's font rework, with textures (IMGUI_HAS_TEXTURES) before 1.92.0 (19200); take 1.91.9b, 1.92.0 or a later tree")
endif()

file(STRINGS "${qumo_imgui_header_dir}/imgui.h" qumo_dock_line REGEX "^[ \t]*#[ \t]*define[ \t]+IMGUI_HAS_DOCK")
set(QUMO_IMGUI_DOCKING 0)
if(qumo_dock_line)
  set(QUMO_IMGUI_DOCKING 1)
endif()

# The configuration comes from imconfig.h, or from the user config in its place.
set(qumo_config_headers "${qumo_imgui_header_dir}/imconfig.h")
if(QUMO_IMGUI_FROM_SOURCE AND QUMO_IMGUI_USER_CONFIG)
  set(qumo_config_headers "${QUMO_IMGUI_USER_CONFIG}")
endif()
set(QUMO_IMWCHAR_BITS 16)
set(QUMO_IMDRAWIDX_BITS 16)
foreach(header IN LISTS qumo_config_headers)
  file(STRINGS "${header}" lines REGEX "^[ \t]*#[ \t]*define[ \t]+(IMGUI_USE_WCHAR32|ImDrawIdx)")
  foreach(line IN LISTS lines)
    if(line MATCHES "IMGUI_USE_WCHAR32")
      set(QUMO_IMWCHAR_BITS 32)
    elseif(line MATCHES "ImDrawIdx[ \t]+(unsigned int|unsigned|int|ImU32|ImS32|unsigned long|uint32_t)[ \t]*(//.*)?$")
      set(QUMO_IMDRAWIDX_BITS 32)
    elseif(NOT line MATCHES "ImDrawIdx[ \t]+(unsigned short|short|ImU16|ImS16|uint16_t)[ \t]*(//.*)?$")
      message(FATAL_ERROR "${header}: cannot tell the size of ImDrawIdx from: ${line}")
    endif()
  endforeach()
endforeach()

if(QUMO_IMGUI_FROM_SOURCE AND QUMO_IMGUI_USE_WCHAR32)
  set(QUMO_IMWCHAR_BITS 32)
endif()
if(QUMO_IMGUI_FROM_SOURCE AND QUMO_IMGUI_DRAWIDX32)
  set(QUMO_IMDRAWIDX_BITS 32)
endif()

# The release as its archive names it (1.92.9b-docking), or as the headers give it (Debian's 1.86):
# the release in the names of the zips and of the package's builds.
set(QUMO_IMGUI_ARCHIVE_NAME "${QUMO_IMGUI_VERSION}")
if(NOT QUMO_IMGUI_ARCHIVE_NAME)
  set(QUMO_IMGUI_ARCHIVE_NAME "${QUMO_IMGUI_RELEASE}")
  if(QUMO_IMGUI_DOCKING)
    string(APPEND QUMO_IMGUI_ARCHIVE_NAME "-docking")
  endif()
endif()

set(QUMO_IMGUI_BUILD_DESCRIPTION "${QUMO_IMGUI_RELEASE}")
if(QUMO_IMGUI_DOCKING)
  string(APPEND QUMO_IMGUI_BUILD_DESCRIPTION " (docking)")
endif()
string(APPEND QUMO_IMGUI_BUILD_DESCRIPTION ", ImWchar ${QUMO_IMWCHAR_BITS}-bit, ImDrawIdx ${QUMO_IMDRAWIDX_BITS}-bit")
if(QUMO_IMGUI_FROM_SOURCE AND QUMO_IMGUI_USER_CONFIG)
  get_filename_component(qumo_user_config_name "${QUMO_IMGUI_USER_CONFIG}" NAME)
  string(APPEND QUMO_IMGUI_BUILD_DESCRIPTION ", user config ${qumo_user_config_name}")
endif()
if(QUMO_IMGUI_FROM_SOURCE AND QUMO_IMGUI_DISABLE_OBSOLETE_FUNCTIONS)
  string(APPEND QUMO_IMGUI_BUILD_DESCRIPTION ", without obsolete functions")
endif()
message(STATUS "Dear ImGui build: ${QUMO_IMGUI_BUILD_DESCRIPTION}")
