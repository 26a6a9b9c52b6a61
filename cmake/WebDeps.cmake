# The browser build's outside libraries, under the names the native build finds them by, so
# the modules link the same targets either way. SDL2, Bullet and FreeType are Debian's own
# sources built with Emscripten by scripts/web-deps.sh; GLM, nlohmann-json and stb are the
# system's header-only copies; OpenAL, WebGL 2 and the C library are Emscripten's own.
set(TIEDOWN_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps" CACHE PATH
    "Where scripts/web-deps.sh put the browser's libraries")
if(NOT EXISTS "${TIEDOWN_WEB_DEPS}/libsdl2/.built" OR NOT EXISTS "${TIEDOWN_WEB_DEPS}/bullet/.built"
   OR NOT EXISTS "${TIEDOWN_WEB_DEPS}/freetype/.built")
  message(FATAL_ERROR "The browser's libraries are not built in ${TIEDOWN_WEB_DEPS}: run scripts/web-deps.sh (make web does)")
endif()

# An imported target of include folders (SYSTEM, as imported targets' are) and archives.
function(tiedown_web_library name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}"
                                           INTERFACE_LINK_LIBRARIES "${ARG_LIBS}")
endfunction()

set(deps "${TIEDOWN_WEB_DEPS}")
tiedown_web_library(PkgConfig::SDL2 INCLUDES "${deps}/libsdl2/include/SDL2" LIBS "${deps}/libsdl2/lib/libSDL2.a")
tiedown_web_library(PkgConfig::BULLET INCLUDES "${deps}/bullet/include/bullet"
  LIBS "${deps}/bullet/lib/libBulletDynamics.a;${deps}/bullet/lib/libBulletCollision.a;${deps}/bullet/lib/libLinearMath.a")
tiedown_web_library(PkgConfig::FREETYPE INCLUDES "${deps}/freetype/include/freetype2"
  LIBS "${deps}/freetype/lib/libfreetype.a")
tiedown_web_library(PkgConfig::OPENAL LIBS "-lopenal")
tiedown_web_library(glm::glm INCLUDES "${deps}/headers")
tiedown_web_library(nlohmann_json::nlohmann_json INCLUDES "${deps}/headers")
tiedown_web_library(PkgConfig::STB INCLUDES "${deps}/headers/stb")
set(STB_INCLUDE_DIR "${deps}/headers")
# The store is IndexedDB's and the GL is WebGL's: nothing to link for these.
tiedown_web_library(PkgConfig::SQLITE3)
tiedown_web_library(PkgConfig::EPOXY)

# The native backends that the browser's own (the web/ folders beside them) replace.
set(TIEDOWN_NATIVE_ONLY_SOURCES
  src/platform/store/SqliteKeyValueStore.cpp
  src/platform/store/PlayerStore.cpp
  src/platform/app/SpawnUrlOpener.cpp
  src/platform/app/SystemUrlOpener.cpp
  src/platform/haptics/SdlHaptics.cpp
  src/platform/haptics/DeviceHaptics.cpp
  src/platform/gl/OffscreenRenderer.cpp)

# The game throws and catches (a missing reference ends one step); the browser's own
# exception handling keeps that as cheap as it is natively.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
