# The libraries of the browser build, as scripts/web-deps leaves them under BD_WEB_DEPS, under
# the same target names as the desktop build's packages.
set(BD_WEB_DEPS "${CMAKE_SOURCE_DIR}/build-web/deps/prefix" CACHE PATH "Libraries built with emcc")
if(NOT EXISTS "${BD_WEB_DEPS}/.stamp")
  message(FATAL_ERROR "no browser libraries in ${BD_WEB_DEPS}: run scripts/web-deps")
endif()

function(bd_web_library name)
  cmake_parse_arguments(ARG "" "" "INCLUDE;LIBS;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED)
  set(includes "")
  foreach(dir ${ARG_INCLUDE})
    list(APPEND includes "${BD_WEB_DEPS}/include/${dir}")
  endforeach()
  set(libs "")
  foreach(lib ${ARG_LIBS})
    list(APPEND libs "${BD_WEB_DEPS}/lib/lib${lib}.a")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${includes}"
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${includes}" INTERFACE_LINK_LIBRARIES "${libs}"
    INTERFACE_LINK_OPTIONS "${ARG_OPTIONS}")
endfunction()

bd_web_library(PkgConfig::SDL2 INCLUDE SDL2 LIBS SDL2)
bd_web_library(PkgConfig::BULLET INCLUDE bullet LIBS BulletDynamics BulletCollision LinearMath)
bd_web_library(recast INCLUDE . LIBS DetourCrowd Detour Recast)
# WebGL 2 is OpenGL ES 3.0; its headers come with emscripten.
bd_web_library(PkgConfig::GLES OPTIONS -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
# The implementations are compiled in (platform/render/StbImplementation.cpp).
bd_web_library(PkgConfig::STB INCLUDE stb)
bd_web_library(nlohmann_json::nlohmann_json INCLUDE .)
bd_web_library(glm::glm INCLUDE .)
# The browser's store is the page's local storage (platform/storage/WebStore.cpp): no SQLite.
bd_web_library(SQLite::SQLite3)

# emcc's optimiser needs acorn, which Debian keeps where node looks only when told.
set(CMAKE_CXX_LINKER_LAUNCHER "${CMAKE_COMMAND}" -E env NODE_PATH=/usr/share/nodejs)

# Scene files and assets report faults by exceptions, which emscripten leaves uncaught unless
# asked.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
include_directories(BEFORE SYSTEM "${CMAKE_CURRENT_LIST_DIR}/web-include")
add_link_options(-fexceptions)

set(BD_WEB_CMAKE_DIR "${CMAKE_CURRENT_LIST_DIR}")
# The page: index.html, index.js, index.wasm and index.data (the assets folder) in build-web/,
# with their hashed copies, a manifest, icons and a service worker (cmake/WebPage.cmake).
function(bd_web_page target)
  set(shell "${CMAKE_SOURCE_DIR}/app/web/shell.html")
  set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX ".html"
    RUNTIME_OUTPUT_DIRECTORY "${BD_WEB_OUTPUT_DIR}"
    LINK_DEPENDS "${shell};${CMAKE_SOURCE_DIR}/app/web/sw.js;${CMAKE_SOURCE_DIR}/app/web/manifest.webmanifest;${BD_WEB_CMAKE_DIR}/WebPage.cmake")
  # Hashed copies, the manifest, the icons and the offline worker beside the page.
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DDIR=${BD_WEB_OUTPUT_DIR} -DSOURCE=${CMAKE_SOURCE_DIR}/app/web
            -P ${BD_WEB_CMAKE_DIR}/WebPage.cmake
    VERBATIM)
  target_link_options(${target} PRIVATE
    "--shell-file=${shell}"
    "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets"
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sMINIFY_HTML=0
    "-sEXPORTED_FUNCTIONS=_main,_malloc,_free,_bd_state,_bd_screen_point,_bd_store_get,_bd_store_set,_bd_page_changed"
    "-sEXPORTED_RUNTIME_METHODS=ccall,cwrap"
    # SDL calls these library functions of emscripten's without asking for them (a file keeps
    # their '$' from the shell).
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${BD_WEB_CMAKE_DIR}/web-library-functions.txt")
endfunction()
set(BD_WEB_OUTPUT_DIR "${CMAKE_SOURCE_DIR}/build-web" CACHE PATH "Where the page is written")
