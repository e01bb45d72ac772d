# Every dependency comes from Debian's packages: installed libraries on Linux, and for the Windows
# cross build the headers of libboost1.81-dev plus Dear ImGui and jsoncpp compiled from Debian's
# source packages (scripts/windows.sh fetches them into the build tree).

find_package(Threads REQUIRED)
if(NOT CMAKE_CROSSCOMPILING)
  find_package(PkgConfig REQUIRED)
endif()

set(QUMO_JSONCPP_SOURCE_DIR "" CACHE PATH
  "jsoncpp source tree to compile; empty uses Debian's libjsoncpp-dev")

# Boost: header-only use. A cross build must not put the build machine's /usr/include on its
# include path (its C library headers would shadow the target's), so it sees a directory that
# holds nothing but a link to Boost's headers.
if(CMAKE_CROSSCOMPILING)
  set(QUMO_BOOST_INCLUDE_ROOT "/usr/include/boost" CACHE PATH "Boost headers of libboost1.81-dev")
  set(qumo_boost_include_dir "${CMAKE_BINARY_DIR}/boost-include")
  file(MAKE_DIRECTORY "${qumo_boost_include_dir}")
  file(CREATE_LINK "${QUMO_BOOST_INCLUDE_ROOT}" "${qumo_boost_include_dir}/boost" SYMBOLIC)
  add_library(Boost::headers INTERFACE IMPORTED GLOBAL)
  set_target_properties(Boost::headers PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${qumo_boost_include_dir}")
else()
  find_package(Boost 1.81 CONFIG REQUIRED)
endif()

# stb's image reader and writer (libstb-dev) for the cross build's pictures, header-only and seen
# the same way; the file that includes one defines its implementation.
if(CMAKE_CROSSCOMPILING)
  set(qumo_stb_include_dir "${CMAKE_BINARY_DIR}/stb-include")
  file(MAKE_DIRECTORY "${qumo_stb_include_dir}")
  foreach(header stb_image.h stb_image_write.h)
    file(CREATE_LINK "/usr/include/stb/${header}" "${qumo_stb_include_dir}/${header}" SYMBOLIC)
  endforeach()
  add_library(qumo_stb_headers INTERFACE IMPORTED GLOBAL)
  set_target_properties(qumo_stb_headers PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${qumo_stb_include_dir}")
endif()
if(WIN32)
  # Asio over Winsock; 0x0601 is Windows 7, the oldest system Asio's Windows code supports fully.
  # The worker makes blocking calls only, so Asio's I/O completion port backend is left out: it
  # starts a timer thread of its own with every I/O context, and under Wine destroying the context
  # at the worker's stop could wait forever for that thread. Without it the worker stays the
  # module's only thread.
  set_property(TARGET Boost::headers APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS
    _WIN32_WINNT=0x0601 WIN32_LEAN_AND_MEAN BOOST_ASIO_DISABLE_IOCP)
  set_property(TARGET Boost::headers APPEND PROPERTY INTERFACE_LINK_LIBRARIES ws2_32 mswsock)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/imgui.cmake)  # imgui, qumo_imgui_opengl2
include(${CMAKE_CURRENT_LIST_DIR}/imgui_description.cmake)  # QUMO_IMGUI_BUILD_DESCRIPTION

# jsoncpp: compiled here from a source tree, or Debian's 1.9.5.
if(QUMO_JSONCPP_SOURCE_DIR)
  add_library(qumo_jsoncpp STATIC
    ${QUMO_JSONCPP_SOURCE_DIR}/src/lib_json/json_reader.cpp
    ${QUMO_JSONCPP_SOURCE_DIR}/src/lib_json/json_value.cpp
    ${QUMO_JSONCPP_SOURCE_DIR}/src/lib_json/json_writer.cpp)
  target_include_directories(qumo_jsoncpp SYSTEM PUBLIC ${QUMO_JSONCPP_SOURCE_DIR}/include)
  target_include_directories(qumo_jsoncpp PRIVATE ${QUMO_JSONCPP_SOURCE_DIR}/src/lib_json)
  set(QUMO_JSONCPP qumo_jsoncpp)
else()
  find_package(jsoncpp CONFIG REQUIRED)
  if(TARGET JsonCpp::JsonCpp)
    set(QUMO_JSONCPP JsonCpp::JsonCpp)
  else()
    set(QUMO_JSONCPP jsoncpp_lib)
  endif()
endif()
