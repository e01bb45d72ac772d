# Dear ImGui, of the host's version and configuration: Debian's 1.86 by default, or compiled here
# from a source tree. A tree comes from QUMO_IMGUI_SOURCE_DIR, or from an archive named by
# QUMO_IMGUI_VERSION: a release of QUMO_IMGUI_ARCHIVE_DIR or a tree between releases of
# QUMO_IMGUI_SNAPSHOT_DIR (master-20260807, docking-20190731), checked against its folder's
# archive list and unpacked into the build tree (QUMO_IMGUI_SNAPSHOT then names a snapshot).
# Defines the target `imgui` and, where the version ships one,
# `qumo_imgui_opengl2` (its OpenGL 2 renderer, for headless pictures) and on Windows
# `qumo_imgui_dx11` (its Win32 and DirectX 11 back ends, for the Direct3D 11 test host).

set(QUMO_IMGUI_VERSION "" CACHE STRING
  "Dear ImGui release or snapshot to build against, from QUMO_IMGUI_ARCHIVE_DIR or QUMO_IMGUI_SNAPSHOT_DIR (for example 1.52, 1.92.9b-docking or master-20260807); wins over QUMO_IMGUI_SOURCE_DIR")
set(QUMO_IMGUI_ARCHIVE_DIR "${PROJECT_SOURCE_DIR}/../shared/imgui" CACHE PATH
  "Folder of Dear ImGui release archives imgui-<version>.tar.gz with their MANIFEST.tsv")
set(QUMO_IMGUI_SNAPSHOT_DIR "${PROJECT_SOURCE_DIR}/../shared/imgui-snapshots" CACHE PATH
  "Folder of Dear ImGui trees between releases imgui-<branch>-<date>.tar.gz with their MANIFEST.tsv")
set(QUMO_IMGUI_SOURCE_DIR "" CACHE PATH
  "Dear ImGui source tree to compile (the host's own version); empty uses Debian's libimgui-dev")
set(QUMO_IMGUI_USER_CONFIG "" CACHE FILEPATH
  "The host's Dear ImGui user config header (IMGUI_USER_CONFIG); used with a source tree")
option(QUMO_IMGUI_DISABLE_OBSOLETE_FUNCTIONS "Build Dear ImGui with IMGUI_DISABLE_OBSOLETE_FUNCTIONS" OFF)
option(QUMO_IMGUI_USE_WCHAR32 "Build Dear ImGui with IMGUI_USE_WCHAR32, a 32-bit ImWchar (source trees of 1.76 on)" OFF)
option(QUMO_IMGUI_DRAWIDX32 "Build Dear ImGui with a 32-bit ImDrawIdx (unsigned int; source trees only)" OFF)
# ON for the tests and the matrix, LOG for the player's builds (the release zips), OFF as a host's
# own release build of the library.
set(QUMO_IMGUI_ASSERTS ON CACHE STRING
  "Dear ImGui's asserts (source trees only): ON fails loudly in every build type, LOG reports a failed one once per place (qumo.log, the debugger) and carries on, OFF follows the build type")
set_property(CACHE QUMO_IMGUI_ASSERTS PROPERTY STRINGS ON LOG OFF)
string(TOUPPER "${QUMO_IMGUI_ASSERTS}" QUMO_IMGUI_ASSERT_MODE)
if(QUMO_IMGUI_ASSERT_MODE MATCHES "^(ON|TRUE|YES|Y|1)$")
  set(QUMO_IMGUI_ASSERT_MODE ON)
elseif(QUMO_IMGUI_ASSERT_MODE MATCHES "^(OFF|FALSE|NO|N|0)$")
  set(QUMO_IMGUI_ASSERT_MODE OFF)
elseif(NOT QUMO_IMGUI_ASSERT_MODE STREQUAL "LOG")
  message(FATAL_ERROR "QUMO_IMGUI_ASSERTS is ${QUMO_IMGUI_ASSERTS}; it takes ON, LOG or OFF")
endif()
# What a failed assert of the library does in this build, for the tests: ABORT, LOG or OFF
# (nothing). Debian's library keeps its asserts; OFF leaves them to the build type's NDEBUG.
set(QUMO_IMGUI_ASSERT_EFFECT ABORT)
if(QUMO_IMGUI_SOURCE_DIR OR QUMO_IMGUI_VERSION)
  if(QUMO_IMGUI_ASSERT_MODE STREQUAL "LOG")
    set(QUMO_IMGUI_ASSERT_EFFECT LOG)
  elseif(QUMO_IMGUI_ASSERT_MODE STREQUAL "OFF" AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    set(QUMO_IMGUI_ASSERT_EFFECT OFF)
  endif()
endif()

# The release or snapshot archive, verified and unpacked once per build tree. Both folders' lists
# end each line with the archive's sha256.
function(qumo_unpack_imgui_release version out_dir)
  set(folder "${QUMO_IMGUI_ARCHIVE_DIR}")
  if(NOT EXISTS "${folder}/imgui-${version}.tar.gz" AND EXISTS "${QUMO_IMGUI_SNAPSHOT_DIR}/imgui-${version}.tar.gz")
    set(folder "${QUMO_IMGUI_SNAPSHOT_DIR}")
  endif()
  set(archive "${folder}/imgui-${version}.tar.gz")
  set(QUMO_IMGUI_SNAPSHOT "")
  if(folder STREQUAL QUMO_IMGUI_SNAPSHOT_DIR)
    set(QUMO_IMGUI_SNAPSHOT "${version}")
  endif()
  set(QUMO_IMGUI_SNAPSHOT "${QUMO_IMGUI_SNAPSHOT}" PARENT_SCOPE)
  if(NOT EXISTS "${archive}")
    file(GLOB known RELATIVE "${QUMO_IMGUI_ARCHIVE_DIR}" "${QUMO_IMGUI_ARCHIVE_DIR}/imgui-*.tar.gz")
    file(GLOB snapshots RELATIVE "${QUMO_IMGUI_SNAPSHOT_DIR}" "${QUMO_IMGUI_SNAPSHOT_DIR}/imgui-*.tar.gz")
    message(FATAL_ERROR "No Dear ImGui archive ${archive}; there are: ${known} ${snapshots}")
  endif()
  set(manifest "${folder}/MANIFEST.tsv")
  if(EXISTS "${manifest}")
    file(STRINGS "${manifest}" lines REGEX "^imgui-${version}\\.tar\\.gz\t")
    if(lines)
      list(GET lines 0 line)
      string(REGEX REPLACE ".*\t([0-9a-f]+)$" "\\1" expected "${line}")
      file(SHA256 "${archive}" actual)
      if(NOT actual STREQUAL expected)
        message(FATAL_ERROR "${archive}: sha256 ${actual}, the manifest says ${expected}")
      endif()
    endif()
  endif()
  # The tree's folder has the same name in every build tree, whatever the release, so that the
  # compile lines of the sources that do not depend on the release are the same everywhere and a
  # compiler cache serves them across the matrix's trees; a stamp names the release it holds.
  set(tree "${CMAKE_BINARY_DIR}/_deps/imgui")
  set(stamp "${CMAKE_BINARY_DIR}/_deps/imgui.release")
  set(unpacked "")
  if(EXISTS "${stamp}")
    file(READ "${stamp}" unpacked)
  endif()
  if(NOT unpacked STREQUAL "${version}" OR NOT EXISTS "${tree}/imgui.h")
    set(scratch "${CMAKE_BINARY_DIR}/_deps/imgui-unpack")
    file(REMOVE_RECURSE "${tree}" "${scratch}" "${stamp}")
    file(ARCHIVE_EXTRACT INPUT "${archive}" DESTINATION "${scratch}")
    if(NOT EXISTS "${scratch}/imgui-${version}/imgui.h")
      message(FATAL_ERROR "${archive} did not unpack into imgui-${version}/")
    endif()
    file(RENAME "${scratch}/imgui-${version}" "${tree}")
    file(REMOVE_RECURSE "${scratch}")
    file(WRITE "${stamp}" "${version}")
  endif()
  set(${out_dir} "${tree}" PARENT_SCOPE)
endfunction()

set(qumo_imgui_tree "${QUMO_IMGUI_SOURCE_DIR}")
set(QUMO_IMGUI_SNAPSHOT "")
if(QUMO_IMGUI_VERSION)
  qumo_unpack_imgui_release("${QUMO_IMGUI_VERSION}" qumo_imgui_tree)
endif()

set(QUMO_IMGUI_FROM_SOURCE OFF)
if(qumo_imgui_tree)
  set(QUMO_IMGUI_FROM_SOURCE ON)
  # The files this release has: imgui_widgets.cpp arrived in 1.64, imgui_tables.cpp in 1.80.
  # imgui_demo.cpp is left out, as nothing of ours uses it, except where the library's own code
  # calls a function it defines (1.83's imgui.cpp calls ShowFontAtlas, which its imgui_demo.cpp has).
  set(qumo_imgui_sources "")
  foreach(name imgui.cpp imgui_draw.cpp imgui_widgets.cpp imgui_tables.cpp)
    if(EXISTS "${qumo_imgui_tree}/${name}")
      list(APPEND qumo_imgui_sources "${qumo_imgui_tree}/${name}")
    endif()
  endforeach()
  if(EXISTS "${qumo_imgui_tree}/imgui_demo.cpp")
    file(STRINGS "${qumo_imgui_tree}/imgui_demo.cpp" qumo_demo_defines REGEX "^void[ \t]+ImGui::ShowFontAtlas\\(")
    file(STRINGS "${qumo_imgui_tree}/imgui.cpp" qumo_core_calls REGEX "ShowFontAtlas\\(")
    if(qumo_demo_defines AND qumo_core_calls)
      list(APPEND qumo_imgui_sources "${qumo_imgui_tree}/imgui_demo.cpp")
    endif()
  endif()
  add_library(imgui STATIC ${qumo_imgui_sources})
  target_include_directories(imgui SYSTEM PUBLIC "${qumo_imgui_tree}")
  if(QUMO_IMGUI_USER_CONFIG)
    target_compile_definitions(imgui PUBLIC IMGUI_USER_CONFIG="${QUMO_IMGUI_USER_CONFIG}")
  endif()
  if(QUMO_IMGUI_DISABLE_OBSOLETE_FUNCTIONS)
    target_compile_definitions(imgui PUBLIC IMGUI_DISABLE_OBSOLETE_FUNCTIONS)
  endif()
  # Configurations a host may choose in its imconfig.h, as definitions (imgui_description.cmake
  # reads them for the build's description).
  if(QUMO_IMGUI_USE_WCHAR32)
    file(STRINGS "${qumo_imgui_tree}/imgui.h" qumo_wchar32_lines REGEX "IMGUI_USE_WCHAR32")
    if(NOT qumo_wchar32_lines)
      message(FATAL_ERROR "QUMO_IMGUI_USE_WCHAR32: this release's imgui.h has no IMGUI_USE_WCHAR32 (older releases keep ImWchar 16-bit)")
    endif()
    target_compile_definitions(imgui PUBLIC IMGUI_USE_WCHAR32)
  endif()
  if(QUMO_IMGUI_DRAWIDX32)
    target_compile_definitions(imgui PUBLIC "ImDrawIdx=unsigned int")
  endif()
  if(QUMO_IMGUI_ASSERT_MODE STREQUAL "ON")
    # IM_ASSERT is assert(): a host's misuse and ours must show in every build we test.
    target_compile_options(imgui PUBLIC -UNDEBUG)
  elseif(QUMO_IMGUI_ASSERT_MODE STREQUAL "LOG")
    # A player's game must not abort on a host's misuse that the host's own release-built library
    # survives: IM_ASSERT reports once per place and the library carries on. The header comes
    # first in every source that sees imgui.h, the library's and ours alike, so all agree.
    set(qumo_imgui_assert_header "${PROJECT_SOURCE_DIR}/src/imgui_compat/imgui_assert.h")
    target_sources(imgui PRIVATE "${PROJECT_SOURCE_DIR}/src/imgui_compat/imgui_assert.cpp")
    target_compile_options(imgui PUBLIC "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include \"${qumo_imgui_assert_header}\">")
    target_compile_definitions(imgui PUBLIC QUMO_IMGUI_ASSERTS_LOG)
  endif()
  # Old releases do not compile cleanly with today's compilers' warnings; they are not our code.
  target_compile_options(imgui PRIVATE -w)
  if(WIN32)
    # Up to 1.49 the default IME functions ask for imm32 with a #pragma that MinGW ignores; later
    # releases leave them out of MinGW builds, and then nothing is imported from it.
    target_link_libraries(imgui PRIVATE imm32)
    # 1.53's imgui.cpp includes <Windows.h> whatever the compiler (1.60 and later take <windows.h>
    # under MinGW), and MinGW's header is windows.h: on a case-sensitive file system a header of
    # that name in the build tree includes MinGW's.
    file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/imgui-mingw/Windows.h" CONTENT "#include <windows.h>\n")
    target_include_directories(imgui SYSTEM PRIVATE "${CMAKE_BINARY_DIR}/imgui-mingw")
  endif()
  set_target_properties(imgui PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

  # The OpenGL 2 renderer: backends/ from 1.80, examples/ from 1.64; older releases have none.
  foreach(dir backends examples)
    if(NOT qumo_imgui_opengl2_dir AND EXISTS "${qumo_imgui_tree}/${dir}/imgui_impl_opengl2.cpp")
      set(qumo_imgui_opengl2_dir "${qumo_imgui_tree}/${dir}")
    endif()
  endforeach()
  if(qumo_imgui_opengl2_dir AND NOT WIN32)
    # Its GL calls are resolved by the program: Mesa's off-screen library for headless pictures.
    add_library(qumo_imgui_opengl2 STATIC "${qumo_imgui_opengl2_dir}/imgui_impl_opengl2.cpp")
    target_include_directories(qumo_imgui_opengl2 SYSTEM PUBLIC "${qumo_imgui_opengl2_dir}")
    target_link_libraries(qumo_imgui_opengl2 PUBLIC imgui)
    target_compile_options(qumo_imgui_opengl2 PRIVATE -w)
  endif()

  # The Win32 and DirectX 11 back ends, for the Direct3D 11 test host: backends/ from 1.80,
  # examples/ from 1.60, and before that the DirectX 11 example's one file, which does the Win32
  # part too.
  foreach(dir backends examples examples/directx11_example)
    if(NOT qumo_imgui_dx11_dir AND EXISTS "${qumo_imgui_tree}/${dir}/imgui_impl_dx11.cpp")
      set(qumo_imgui_dx11_dir "${qumo_imgui_tree}/${dir}")
    endif()
  endforeach()
  if(qumo_imgui_dx11_dir AND WIN32)
    set(qumo_imgui_dx11_sources "${qumo_imgui_dx11_dir}/imgui_impl_dx11.cpp")
    if(EXISTS "${qumo_imgui_dx11_dir}/imgui_impl_win32.cpp")
      list(APPEND qumo_imgui_dx11_sources "${qumo_imgui_dx11_dir}/imgui_impl_win32.cpp")
    endif()
    add_library(qumo_imgui_dx11 STATIC ${qumo_imgui_dx11_sources})
    target_include_directories(qumo_imgui_dx11 SYSTEM PUBLIC "${qumo_imgui_dx11_dir}")
    # What the back ends' #pragma comment(lib) asks for, which MinGW ignores.
    target_link_libraries(qumo_imgui_dx11 PUBLIC imgui d3d11 d3dcompiler dxgi dwmapi gdi32 imm32)
    target_compile_options(qumo_imgui_dx11 PRIVATE -w)
  endif()
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(IMGUI_PC REQUIRED IMPORTED_TARGET imgui)
  find_library(QUMO_IMGUI_LIBRARY NAMES libimgui.a imgui REQUIRED)
  find_library(QUMO_STB_LIBRARY NAMES stb REQUIRED)
  add_library(imgui STATIC IMPORTED GLOBAL)
  set_target_properties(imgui PROPERTIES
    IMPORTED_LOCATION "${QUMO_IMGUI_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${IMGUI_PC_INCLUDE_DIRS}"
    INTERFACE_LINK_LIBRARIES "${QUMO_STB_LIBRARY};m")
  # Debian's library carries the backends; their headers are under backends/.
  find_path(QUMO_IMGUI_BACKENDS_DIR imgui_impl_opengl2.h PATHS ${IMGUI_PC_INCLUDE_DIRS} PATH_SUFFIXES backends REQUIRED)
  add_library(qumo_imgui_opengl2 INTERFACE)
  target_include_directories(qumo_imgui_opengl2 INTERFACE "${QUMO_IMGUI_BACKENDS_DIR}")
  target_link_libraries(qumo_imgui_opengl2 INTERFACE imgui)
endif()
