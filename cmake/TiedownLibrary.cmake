# A static library made of every .cpp below the given folders, included as "folder/Type.h"
# from src/. Globbing keeps adding a type to a one-file change.
function(tiedown_library name)
  set(sources)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  # A module's web/ folder holds its backends for the browser, which take the place of the
  # native ones listed in TIEDOWN_NATIVE_ONLY_SOURCES (cmake/WebDeps.cmake).
  if(EMSCRIPTEN)
    foreach(native IN LISTS TIEDOWN_NATIVE_ONLY_SOURCES)
      list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/${native})
    endforeach()
  else()
    list(FILTER sources EXCLUDE REGEX "/web/[^/]+\\.cpp$")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()

# One platform module: src/platform/<name>/ as the static library tiedown_platform_<name>,
# linking the modules it stands on PUBLIC (their headers appear in its own).
function(tiedown_module name)
  tiedown_library(tiedown_platform_${name} src/platform/${name})
  foreach(dep IN LISTS ARGN)
    target_link_libraries(tiedown_platform_${name} PUBLIC tiedown_platform_${dep})
  endforeach()
  string(REPLACE ";" "," deps "${ARGN}")
  set_property(GLOBAL APPEND PROPERTY TIEDOWN_MODULES "${name}:${deps}")
endfunction()

# One game folder: src/<name>/ as the static library tiedown_game_<name>, linking the platform
# and the game folders it stands on PUBLIC (their headers appear in its own).
function(tiedown_game_folder name)
  tiedown_library(tiedown_game_${name} src/${name})
  target_link_libraries(tiedown_game_${name} PUBLIC tiedown_platform)
  foreach(dep IN LISTS ARGN)
    target_link_libraries(tiedown_game_${name} PUBLIC tiedown_game_${dep})
  endforeach()
  string(REPLACE ";" "," deps "${ARGN}")
  set_property(GLOBAL APPEND PROPERTY TIEDOWN_GAME_FOLDERS "${name}:${deps}")
endfunction()
