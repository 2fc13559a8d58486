# The web build (emscripten): what it uses in place of the desktop packages, and its own flags.
# Included by the top-level CMakeLists.txt when the toolchain is cmake/EmscriptenToolchain.cmake.
#
# - Header-only libraries (nlohmann-json, GLM, stb) come from Debian's packages through a folder of
#   links to just those folders: the system include folder itself must never reach em++, its libc
#   headers would replace emscripten's.
# - Bullet is rebuilt from the source listings in Debian's libbullet-doc (same version as
#   libbullet-dev), recovered into the build tree; two build steps check that the recovered files
#   are Debian's sources (tools/web/check_bullet.py) and stop the build if not.
# - GoogleTest is built from the sources Debian ships in /usr/src/googletest.
# - OpenAL, WebGL 2 and the browser's events come with emscripten.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# Exceptions: emscripten turns them off by default, and the scene loader relies on try/catch.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# emscripten's libc++ 13 has the coroutines under <experimental/coroutine> (see runtime/Coroutine.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)
# Every program links the whole engine, the GL renderer (WebGL 2) and the mixer (OpenAL) included.
add_link_options(-sALLOW_MEMORY_GROWTH=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -lopenal)

# --- Header-only libraries ------------------------------------------------------------------------
set(LONGSHOT_WEB_INCLUDE "${CMAKE_BINARY_DIR}/web-include")
file(MAKE_DIRECTORY "${LONGSHOT_WEB_INCLUDE}")
foreach(dir nlohmann glm stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/deps.sh")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${LONGSHOT_WEB_INCLUDE}/${dir}" SYMBOLIC)
endforeach()
add_library(longshot_web_headers INTERFACE)
target_include_directories(longshot_web_headers SYSTEM INTERFACE "${LONGSHOT_WEB_INCLUDE}")
add_library(nlohmann_json::nlohmann_json ALIAS longshot_web_headers)
add_library(glm::glm ALIAS longshot_web_headers)
set(STB_INCLUDE_DIR "${LONGSHOT_WEB_INCLUDE}")

# --- Bullet from Debian's documentation ---------------------------------------------------------
set(LONGSHOT_BULLET_DOCS "/usr/share/doc/libbullet-dev/html" CACHE PATH "HTML folder of libbullet-doc")
set(LONGSHOT_BULLET_INCLUDE "/usr/include/bullet" CACHE PATH "Headers of libbullet-dev")
set(LONGSHOT_BULLET_LIBDIR "/usr/lib/x86_64-linux-gnu" CACHE PATH "Shared libraries of libbullet-dev")
set(bullet_tool "${CMAKE_SOURCE_DIR}/tools/web/bullet_sources.py")
set(bullet_check "${CMAKE_SOURCE_DIR}/tools/web/check_bullet.py")
set(bullet_dir "${CMAKE_BINARY_DIR}/bullet")
if(NOT EXISTS "${LONGSHOT_BULLET_DOCS}/btBulletDynamicsCommon_8h_source.html")
  message(FATAL_ERROR "Bullet's source listings are missing from ${LONGSHOT_BULLET_DOCS}: "
                      "apt-get install libbullet-doc (scripts/web.sh installs it)")
endif()
# The names of the files are known at configure time; the files themselves are written at build time.
execute_process(COMMAND "${Python3_EXECUTABLE}" "${bullet_tool}" --docs "${LONGSHOT_BULLET_DOCS}" --list
                OUTPUT_VARIABLE bullet_list RESULT_VARIABLE bullet_rc ERROR_VARIABLE bullet_err)
if(NOT bullet_rc EQUAL 0)
  message(FATAL_ERROR "cannot list Bullet's sources: ${bullet_err}")
endif()
string(REPLACE "\n" ";" bullet_list "${bullet_list}")
list(FILTER bullet_list EXCLUDE REGEX "^$")
set(bullet_files "")
set(bullet_sources "")
foreach(rel ${bullet_list})
  list(APPEND bullet_files "${bullet_dir}/${rel}")
  if(rel MATCHES "\\.cpp$")
    list(APPEND bullet_sources "${bullet_dir}/${rel}")
  endif()
endforeach()
file(GLOB bullet_listings CONFIGURE_DEPENDS "${LONGSHOT_BULLET_DOCS}/*_source.html")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${bullet_tool}")
add_custom_command(
  OUTPUT ${bullet_files} "${bullet_dir}/recovered.txt"
  COMMAND "${Python3_EXECUTABLE}" "${bullet_tool}" --docs "${LONGSHOT_BULLET_DOCS}" --out "${bullet_dir}"
  DEPENDS "${bullet_tool}" ${bullet_listings}
  COMMENT "Recovering Bullet's sources from libbullet-doc"
  VERBATIM)
add_custom_command(
  OUTPUT "${bullet_dir}/headers.ok"
  COMMAND "${Python3_EXECUTABLE}" "${bullet_check}" headers --src "${bullet_dir}"
          --include "${LONGSHOT_BULLET_INCLUDE}" --stamp "${bullet_dir}/headers.ok"
  DEPENDS "${bullet_check}" "${bullet_dir}/recovered.txt"
  COMMENT "Checking the recovered Bullet headers against libbullet-dev"
  VERBATIM)
add_custom_command(
  OUTPUT "${bullet_dir}/functions.ok"
  COMMAND "${Python3_EXECUTABLE}" "${bullet_check}" symbols --src "${bullet_dir}"
          --lib-dir "${LONGSHOT_BULLET_LIBDIR}" --work "${bullet_dir}/native" --jobs 4
          --stamp "${bullet_dir}/functions.ok"
  DEPENDS "${bullet_check}" "${bullet_dir}/recovered.txt"
  COMMENT "Checking that the recovered Bullet sources define every function of Debian's libraries"
  VERBATIM)
add_custom_target(bullet_checks DEPENDS "${bullet_dir}/headers.ok" "${bullet_dir}/functions.ok")

add_library(bullet_web STATIC ${bullet_sources})
add_dependencies(bullet_web bullet_checks)
target_include_directories(bullet_web SYSTEM PUBLIC "${bullet_dir}/src")
# Third-party code: its warnings are not ours to fix.
target_compile_options(bullet_web PRIVATE -w -Wno-error)
add_library(PkgConfig::BULLET ALIAS bullet_web)

# --- OpenAL (emscripten's, over Web Audio) ------------------------------------------------------
add_library(longshot_web_openal INTERFACE)
target_link_libraries(longshot_web_openal INTERFACE "-lopenal")
add_library(PkgConfig::OPENAL ALIAS longshot_web_openal)

# --- GoogleTest from Debian's sources -----------------------------------------------------------
if(LONGSHOT_BUILD_TESTS)
  set(gtest_root "/usr/src/googletest")
  if(NOT EXISTS "${gtest_root}/googletest/src/gtest-all.cc")
    message(FATAL_ERROR "${gtest_root} is missing: apt-get install googletest (scripts/deps.sh)")
  endif()
  add_library(gtest STATIC "${gtest_root}/googletest/src/gtest-all.cc")
  target_include_directories(gtest SYSTEM PUBLIC "${gtest_root}/googletest/include")
  target_include_directories(gtest PRIVATE "${gtest_root}/googletest")
  add_library(gtest_main STATIC "${gtest_root}/googletest/src/gtest_main.cc")
  target_link_libraries(gtest_main PUBLIC gtest)
  add_library(gmock STATIC "${gtest_root}/googlemock/src/gmock-all.cc")
  target_include_directories(gmock SYSTEM PUBLIC "${gtest_root}/googlemock/include")
  target_include_directories(gmock PRIVATE "${gtest_root}/googlemock")
  target_link_libraries(gmock PUBLIC gtest)
  foreach(lib gtest gtest_main gmock)
    target_compile_options(${lib} PRIVATE -w -Wno-error)
  endforeach()
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)
  add_library(GTest::gmock ALIAS gmock)
endif()

# --- Programs and tests under node --------------------------------------------------------------
# Programs run under node read and write the real file system (assets, temporary folders) and see
# the process environment (LONGSHOT_ASSETS and the like), as the desktop programs do.
set(LONGSHOT_NODE_LINK_OPTIONS -sNODERAWFS=1 -sEXIT_RUNTIME=1
    "--pre-js=${CMAKE_SOURCE_DIR}/src/engine/backends/web/node_env.js")

# A test binary under node: one CTest entry per binary, since every start of node compiles the
# whole module again (a few hundred milliseconds for the bigger binaries).
function(longshot_web_test name env)
  target_link_options(${name} PRIVATE ${LONGSHOT_NODE_LINK_OPTIONS})
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}")
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
endfunction()
