# The browser build's page: tiedown.js and tiedown.wasm, the packed assets (tiedown.data,
# with the UI's two font faces at the paths the desktop reads them from) and our own
# index.html, all in the build folder, which is what gets served.
add_executable(tiedown app/web/WebMain.cpp)
target_link_libraries(tiedown PRIVATE tiedown_app)
set(font_dir /usr/share/fonts/truetype/dejavu)
foreach(face IN ITEMS DejaVuSans.ttf DejaVuSans-Bold.ttf)
  if(NOT EXISTS ${font_dir}/${face})
    message(FATAL_ERROR "${font_dir}/${face} is missing: scripts/install-deps.sh installs fonts-dejavu-core")
  endif()
endforeach()
target_link_options(tiedown PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
  -lopenal
  # SHELL: keeps each flag beside its value (CMake folds repeated flags into one otherwise).
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/store.js"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${font_dir}/DejaVuSans.ttf@${font_dir}/DejaVuSans.ttf"
  "SHELL:--preload-file ${font_dir}/DejaVuSans-Bold.ttf@${font_dir}/DejaVuSans-Bold.ttf")
set_target_properties(tiedown PROPERTIES SUFFIX ".js"
  LINK_DEPENDS "${PROJECT_SOURCE_DIR}/web/store.js")
# Assets are packed at link time; a changed asset must relink.
file(GLOB_RECURSE web_assets CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
set_property(TARGET tiedown APPEND PROPERTY LINK_DEPENDS ${web_assets})
# The page's own files, copied whenever they change.
set(page_files)
foreach(file IN ITEMS index.html favicon.svg)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/web/${file} ${CMAKE_BINARY_DIR}/${file}
    DEPENDS ${PROJECT_SOURCE_DIR}/web/${file})
  list(APPEND page_files ${CMAKE_BINARY_DIR}/${file})
endforeach()
add_custom_target(tiedown_page ALL DEPENDS ${page_files})
