# Every dependency comes from Debian's packages.

find_package(Threads REQUIRED)
find_package(Boost 1.81 CONFIG REQUIRED)
find_package(jsoncpp CONFIG REQUIRED)

# Dear ImGui 1.86 from libimgui-dev: headers plus a position-independent static library.
find_package(PkgConfig REQUIRED)
pkg_check_modules(IMGUI_PC REQUIRED IMPORTED_TARGET imgui)
find_library(QUMO_IMGUI_LIBRARY NAMES libimgui.a imgui REQUIRED)
find_library(QUMO_STB_LIBRARY NAMES stb REQUIRED)
add_library(imgui STATIC IMPORTED GLOBAL)
set_target_properties(imgui PROPERTIES
  IMPORTED_LOCATION "${QUMO_IMGUI_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${IMGUI_PC_INCLUDE_DIRS}"
  INTERFACE_LINK_LIBRARIES "${QUMO_STB_LIBRARY};m")

if(TARGET JsonCpp::JsonCpp)
  set(QUMO_JSONCPP JsonCpp::JsonCpp)
else()
  set(QUMO_JSONCPP jsoncpp_lib)
endif()
