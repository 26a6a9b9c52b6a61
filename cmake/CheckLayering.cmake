cmake_minimum_required(VERSION 3.25)
# Run as a test: cmake -DSOURCE_DIR=... -DMODULES="name:dep,dep2|name2:..."
#   -DGAME_FOLDERS="name:dep,dep2|..." -DGAME_PLATFORM="module,module2" -P CheckLayering.cmake
# Fails when a platform module includes a header of a module it does not stand on (directly or
# through its dependencies), when platform code includes game code, or when a game folder
# includes a game folder it does not stand on or a platform module outside what the game links
# (GAME_PLATFORM and what those stand on), or when a folder's tests include a game folder it
# does not stand on, or when anything includes a platform module's internals (below). The
# linker only catches a wrong call into a .cpp; this catches the header-only ones too.

# Sets <prefix>_<name> to the dependencies of each entry and <prefix>_names to the names.
function(read_table prefix table)
  string(REPLACE "|" ";" entries "${table}")
  set(names)
  foreach(entry IN LISTS entries)
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 name)
    list(REMOVE_AT parts 0)
    string(REPLACE "," ";" deps "${parts}")
    set(${prefix}_${name} ${deps} PARENT_SCOPE)
    list(APPEND names ${name})
  endforeach()
  set(${prefix}_names ${names} PARENT_SCOPE)
endfunction()

# The entries `start` reaches in table <prefix>, themselves included.
function(reach prefix start out)
  set(seen)
  set(todo ${start})
  while(todo)
    list(POP_FRONT todo dep)
    if(NOT dep IN_LIST seen)
      list(APPEND seen ${dep})
      list(APPEND todo ${${prefix}_${dep}})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

read_table(module "${MODULES}")
read_table(game "${GAME_FOLDERS}")
string(REPLACE "," ";" game_platform "${GAME_PLATFORM}")
reach(module "${game_platform}" platform_for_game)

set(failures 0)
macro(refuse file line why)
  message(SEND_ERROR "${file}: ${line}: ${why}")
  math(EXPR failures "${failures} + 1")
endmacro()

foreach(name IN LISTS module_names)
  reach(module ${name} allowed)
  file(GLOB_RECURSE files ${SOURCE_DIR}/src/platform/${name}/*.h ${SOURCE_DIR}/src/platform/${name}/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${file} lines REGEX "^#include \"")
    foreach(line IN LISTS lines)
      if(line MATCHES "^#include \"platform/([a-z]+)/")
        if(NOT CMAKE_MATCH_1 IN_LIST allowed)
          refuse(${file} "${line}" "platform/${name} does not stand on platform/${CMAKE_MATCH_1}")
        endif()
      elseif(line MATCHES "^#include \"([a-z]+)/" AND NOT CMAKE_MATCH_1 MATCHES "^(platform|internal)$")
        refuse(${file} "${line}" "the platform never includes game code")
      endif()
    endforeach()
  endforeach()
endforeach()

foreach(name IN LISTS game_names)
  reach(game ${name} allowed)
  file(GLOB_RECURSE files ${SOURCE_DIR}/src/${name}/*.h ${SOURCE_DIR}/src/${name}/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${file} lines REGEX "^#include \"")
    foreach(line IN LISTS lines)
      if(line MATCHES "^#include \"platform/([a-z]+)/")
        if(NOT CMAKE_MATCH_1 IN_LIST platform_for_game)
          refuse(${file} "${line}" "the game does not stand on platform/${CMAKE_MATCH_1}")
        endif()
      elseif(line MATCHES "^#include \"([a-z]+)/" AND NOT CMAKE_MATCH_1 STREQUAL "internal")
        if(NOT CMAKE_MATCH_1 IN_LIST allowed)
          refuse(${file} "${line}" "${name} does not stand on ${CMAKE_MATCH_1}")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

# Each folder's tests include no more than that folder stands on, so a change elsewhere does
# not rebuild them; tests/acceptance and tests/app run the whole game and are not held.
foreach(name IN LISTS game_names ITEMS platform)
  if(name STREQUAL "platform")
    set(allowed)
  else()
    reach(game ${name} allowed)
  endif()
  file(GLOB_RECURSE files ${SOURCE_DIR}/tests/${name}/*.h ${SOURCE_DIR}/tests/${name}/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${file} lines REGEX "^#include \"")
    foreach(line IN LISTS lines)
      if(line MATCHES "^#include \"([a-z]+)/" AND CMAKE_MATCH_1 IN_LIST game_names
         AND NOT CMAKE_MATCH_1 IN_LIST allowed)
        refuse(${file} "${line}" "the tests of ${name} do not stand on ${CMAKE_MATCH_1}")
      endif()
    endforeach()
  endforeach()
endforeach()

# A module's internal headers (src/platform/<module>/internal/) are for its own .cpp files, its
# other internal headers and its own tests, which check its parts; src/ is on every include
# path, so nothing but this keeps them from the rest. A public header of the module may not
# include one either, or it hands it to every user. Each is named by its full path, so this can
# tell whose it is.
file(GLOB_RECURSE files
  ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/app/*.h ${SOURCE_DIR}/app/*.cpp
  ${SOURCE_DIR}/tests/*.h ${SOURCE_DIR}/tests/*.cpp ${SOURCE_DIR}/bench/*.h ${SOURCE_DIR}/bench/*.cpp
  ${SOURCE_DIR}/bench/*.inc ${SOURCE_DIR}/fuzz/*.h ${SOURCE_DIR}/fuzz/*.cpp
  ${SOURCE_DIR}/tools/*.h ${SOURCE_DIR}/tools/*.cpp)
foreach(file IN LISTS files)
  file(RELATIVE_PATH where ${SOURCE_DIR} ${file})
  file(STRINGS ${file} lines REGEX "^#include \".*internal/")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^#include \"platform/([a-z]+)/internal/")
      refuse(${file} "${line}" "name an internal header by its module: platform/<module>/internal/...")
      continue()
    endif()
    set(owner ${CMAKE_MATCH_1})
    if(NOT where MATCHES "^(src|tests)/platform/${owner}/")
      refuse(${file} "${line}" "platform/${owner}/internal/ is that module's own: include its public headers")
    elseif(where MATCHES "^src/platform/[a-z]+/[^/]+\\.h$")
      refuse(${file} "${line}" "a public header hands this internal header to every user")
    endif()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "${failures} include(s) break the layering")
endif()
message(STATUS "platform layering holds for: ${module_names}")
message(STATUS "game layering holds for: ${game_names}")
