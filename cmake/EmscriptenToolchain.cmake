# Toolchain for the web build: Debian's emscripten (em++ on its clang), programs run under node.
#   cmake -S . -B build-web -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/EmscriptenToolchain.cmake
# scripts/web.sh does this; cmake/Web.cmake holds what the web build uses in place of the desktop
# packages.
set(LONGSHOT_EMSCRIPTEN_ROOT "/usr/share/emscripten" CACHE PATH "Where Debian's emscripten lives")
if(NOT EXISTS "${LONGSHOT_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")
  message(FATAL_ERROR "emscripten is not installed (apt-get install emscripten, or run scripts/web.sh)")
endif()

# Node 20's built-in fetch makes the generated loader take the browser path for the wasm file.
find_program(LONGSHOT_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${LONGSHOT_NODE};--no-experimental-fetch" CACHE STRING
    "Runs a generated program (tests, the headless game) under node")

include("${LONGSHOT_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")

# emcc's JavaScript optimiser needs Debian's node-acorn, which lives in /usr/share/nodejs; a node
# that did not come from Debian does not look there by itself.
if(EXISTS "/usr/share/nodejs/acorn")
  set(CMAKE_C_LINKER_LAUNCHER "env;NODE_PATH=/usr/share/nodejs" CACHE STRING "")
  set(CMAKE_CXX_LINKER_LAUNCHER "env;NODE_PATH=/usr/share/nodejs" CACHE STRING "")
endif()
