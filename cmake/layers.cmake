# One static library per folder of src/, each seeing only its own headers and those of the
# libraries it links: qumo_layer(TARGET FOLDER SOURCES... [LINKS ...]) adds the library and an
# include root in the build tree that holds only its folder (a link to it), so "feed/x.h" reads
# as it does in the source tree, while an include against the direction of the links finds no file.
# Where the file system makes no links, the whole of src/ is the include root and the check is lost.
function(qumo_layer_include_root target folder)
  set(root ${CMAKE_BINARY_DIR}/layers/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} RESULT linked SYMBOLIC)
  if(linked EQUAL 0)
    target_include_directories(${target} PUBLIC ${root})
  else()
    message(WARNING "no link for src/${folder} (${linked}): includes across layers go unchecked")
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  endif()
endfunction()

function(qumo_layer target folder)
  cmake_parse_arguments(PARSE_ARGV 2 layer "" "" "LINKS")
  add_library(${target} STATIC ${layer_UNPARSED_ARGUMENTS})
  qumo_layer_include_root(${target} ${folder})
  target_link_libraries(${target} PUBLIC ${layer_LINKS} PRIVATE qumo_warnings qumo_sanitizers)
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()
