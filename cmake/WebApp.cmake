# The web build's programs (included from src/CMakeLists.txt when building with emscripten):
# - longshot: the page for the browser, written to <build>/web/ as index.html, index.js,
#   index.wasm and index.data (the assets, sized for a phone download, see tools/web/web_assets.py);
# - longshot_node: the same program for node, which reads the project's assets folder and runs
#   headless (autoplay, scripts), for comparing with the desktop program.
set(LONGSHOT_WEB_DIR "${CMAKE_BINARY_DIR}/web")
set(web_assets "${CMAKE_BINARY_DIR}/web-assets")
file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
add_custom_command(
  OUTPUT "${web_assets}.stamp"
  COMMAND "${Python3_EXECUTABLE}" "${CMAKE_SOURCE_DIR}/tools/web/web_assets.py"
          --src "${CMAKE_SOURCE_DIR}/assets" --out "${web_assets}" --stamp "${web_assets}.stamp"
  DEPENDS "${CMAKE_SOURCE_DIR}/tools/web/web_assets.py" ${asset_files}
  COMMENT "Preparing the assets for the web page"
  VERBATIM)
add_custom_target(web_assets DEPENDS "${web_assets}.stamp")


add_dependencies(longshot web_assets)
set_target_properties(longshot PROPERTIES OUTPUT_NAME index SUFFIX ".html"
                      RUNTIME_OUTPUT_DIRECTORY "${LONGSHOT_WEB_DIR}")
target_link_options(longshot PRIVATE
  "--shell-file=${CMAKE_SOURCE_DIR}/src/app/web/shell.html" -sMINIFY_HTML=0
  "--preload-file=${web_assets}@/assets"
  "-sEXPORTED_FUNCTIONS=['_main','_longshot_web_script']"
  "-sEXPORTED_RUNTIME_METHODS=['ccall','cwrap']")
set_property(TARGET longshot APPEND PROPERTY LINK_DEPENDS
             "${web_assets}.stamp" "${CMAKE_SOURCE_DIR}/src/app/web/shell.html")

longshot_program(longshot_node SOURCES ${CMAKE_SOURCE_DIR}/src/app/main.cpp LAYERS app_web)
target_link_options(longshot_node PRIVATE ${LONGSHOT_NODE_LINK_OPTIONS})
