# The layers of the source tree as CMake targets.
#
# Each layer is a folder under src/ built as a static library (its .cpp files are globbed, so a new
# file needs no edit here). A layer declares the layers right below it (DEPS) and sees exactly the
# headers of those layers and of their own dependencies: there is no include root over all of
# src/. Instead each layer gets an include root of its own in the build tree that holds only its
# folder,
#
#     <build>/inc/eng_runtime/engine/runtime  ->  src/engine/runtime
#
# so `#include "engine/runtime/Scene.h"` resolves exactly where eng_runtime is a dependency.
#
# Layers that register components, asset loaders or static resets while the program starts
# (REGISTERS) are linked whole (no object file of theirs is dropped, even one that nothing calls).
# Each such layer also carries a generated anchor that announces it; every program built with
# longshot_program() lists the registering layers it links, and the host checks at start-up that
# each announced itself (eng::Modules), so a layer linked the wrong way fails loudly at once
# instead of losing a few components.
#
# A table of every layer's folder and the folders it may include is written to
# <build>/layers.txt for the include-direction check (tools/check_includes.cpp).

set(LONGSHOT_INC "${CMAKE_BINARY_DIR}/inc")
set(LONGSHOT_GEN "${CMAKE_BINARY_DIR}/gen")

# Wasm-ld and other GNU-style linkers without CMake's built-in whole-archive definition.
if(NOT CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED AND NOT CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED)
  set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
  set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
endif()

# Makes `link` a symbolic link to `target` (replacing a link that points elsewhere).
function(_longshot_symlink target link)
  if(IS_SYMLINK "${link}")
    file(READ_SYMLINK "${link}" current)
    if(current STREQUAL target)
      return()
    endif()
    file(REMOVE "${link}")
  endif()
  get_filename_component(parent "${link}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  file(CREATE_LINK "${target}" "${link}" SYMBOLIC)
endfunction()

# longshot_include_root(TARGET SOURCE_FOLDER PREFIX [EXCLUDE sub...])
# Gives TARGET a PUBLIC include root that holds only SOURCE_FOLDER (relative to the source root),
# reachable as PREFIX: "PREFIX/x.h" resolves to SOURCE_FOLDER/x.h and nothing else is reachable.
# Subfolders in EXCLUDE (other layers' folders) stay out; then the headers are linked one by one
# instead of the whole folder.
function(longshot_include_root target source prefix)
  cmake_parse_arguments(R "" "" "EXCLUDE" ${ARGN})
  set(root "${LONGSHOT_INC}/${target}")
  if(NOT R_EXCLUDE)
    # A folder of links left by an earlier configuration gives way to the link of the folder.
    if(IS_DIRECTORY "${root}/${prefix}" AND NOT IS_SYMLINK "${root}/${prefix}")
      file(REMOVE_RECURSE "${root}/${prefix}")
    endif()
    _longshot_symlink("${CMAKE_SOURCE_DIR}/${source}" "${root}/${prefix}")
  else()
    # Never write links through a link of the whole folder (that would write into the sources).
    if(IS_SYMLINK "${root}/${prefix}")
      file(REMOVE "${root}/${prefix}")
    endif()
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE "${CMAKE_SOURCE_DIR}/${source}"
         "${CMAKE_SOURCE_DIR}/${source}/*.h")
    foreach(h ${headers})
      set(skip FALSE)
      foreach(ex ${R_EXCLUDE})
        if(h MATCHES "^${ex}/")
          set(skip TRUE)
        endif()
      endforeach()
      if(NOT skip)
        _longshot_symlink("${CMAKE_SOURCE_DIR}/${source}/${h}" "${root}/${prefix}/${h}")
      endif()
    endforeach()
  endif()
  target_include_directories(${target} PUBLIC "${root}")
endfunction()

# longshot_link(TARGET PUBLIC|PRIVATE layer...): registering layers are linked whole.
function(longshot_link target scope)
  foreach(dep ${ARGN})
    get_property(registers TARGET ${dep} PROPERTY LONGSHOT_REGISTERS)
    if(registers)
      target_link_libraries(${target} ${scope} "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
    else()
      target_link_libraries(${target} ${scope} ${dep})
    endif()
  endforeach()
  set_property(TARGET ${target} APPEND PROPERTY LONGSHOT_DEPS ${ARGN})
endfunction()

# The layers reachable from the given ones, themselves included.
function(_longshot_closure out)
  set(seen "")
  set(todo ${ARGN})
  while(todo)
    list(POP_FRONT todo layer)
    if(NOT layer IN_LIST seen)
      list(APPEND seen ${layer})
      get_property(deps TARGET ${layer} PROPERTY LONGSHOT_DEPS)
      list(APPEND todo ${deps})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# longshot_layer(NAME DIR folder [REGISTERS] [DEPS layer...] [LIBS lib...] [EXCLUDE sub...])
# EXCLUDE names subfolders (other layers) and files (a program's main) that are not part of it.
function(longshot_layer name)
  cmake_parse_arguments(L "REGISTERS" "DIR" "DEPS;LIBS;EXCLUDE" ${ARGN})
  set(dir "${CMAKE_SOURCE_DIR}/src/${L_DIR}")
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  foreach(ex ${L_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "^${dir}/${ex}(/|$)")
  endforeach()
  if(L_REGISTERS)
    set(anchor "${LONGSHOT_GEN}/${name}_module.cpp")
    file(CONFIGURE OUTPUT "${anchor}" CONTENT
         "// Generated: present in a program exactly when ${name} is linked whole.\n#include \"engine/runtime/Modules.h\"\nENG_MODULE(${name});\n")
    list(APPEND srcs "${anchor}")
  endif()
  add_library(${name} STATIC ${srcs})
  set_property(TARGET ${name} PROPERTY LONGSHOT_REGISTERS ${L_REGISTERS})
  set_property(TARGET ${name} PROPERTY LONGSHOT_FOLDER "src/${L_DIR}")
  longshot_include_root(${name} "src/${L_DIR}" "${L_DIR}" EXCLUDE ${L_EXCLUDE})
  if(L_DEPS)
    longshot_link(${name} PUBLIC ${L_DEPS})
  endif()
  if(L_LIBS)
    target_link_libraries(${name} PUBLIC ${L_LIBS})
  endif()
  set_property(GLOBAL APPEND PROPERTY LONGSHOT_LAYERS ${name})
endfunction()

# Writes the list of registering layers a program links, checked by the host at start-up.
function(longshot_expect_modules target)
  _longshot_closure(all ${ARGN})
  set(expected "")
  foreach(layer ${all})
    get_property(registers TARGET ${layer} PROPERTY LONGSHOT_REGISTERS)
    if(registers)
      string(APPEND expected "\"${layer}\", ")
    endif()
  endforeach()
  set(file "${LONGSHOT_GEN}/${target}_expects.cpp")
  file(CONFIGURE OUTPUT "${file}" CONTENT
       "// Generated: the registering layers ${target} is built with.\n#include \"engine/runtime/Modules.h\"\nENG_EXPECT_MODULES(${expected});\n")
  target_sources(${target} PRIVATE "${file}")
endfunction()

# longshot_program(NAME SOURCES src... LAYERS layer...): an executable built on some layers.
function(longshot_program name)
  cmake_parse_arguments(P "" "" "SOURCES;LAYERS" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  longshot_link(${name} PRIVATE ${P_LAYERS})
  longshot_expect_modules(${name} ${P_LAYERS})
endfunction()

# Adds a folder outside the layers (tests, checks) to the include-direction table: its files may
# include their own folder and the folders of the given layers and of every layer below those.
# FOLDERS adds folders of layers this build does not define (the web build's, on the desktop).
function(longshot_table_line folder)
  cmake_parse_arguments(T "" "" "FOLDERS" ${ARGN})
  _longshot_table_line(line ${folder} ${T_UNPARSED_ARGUMENTS})
  foreach(f ${T_FOLDERS})
    string(APPEND line " ${f}")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY LONGSHOT_LAYER_TABLE_EXTRA "${line}")
endfunction()

# "layer FOLDER FOLDER f..." with f the folders of the given layers and every layer below them.
function(_longshot_table_line out folder)
  set(below "")
  if(ARGN)
    _longshot_closure(below ${ARGN})
  endif()
  set(line "layer ${folder} ${folder}")
  foreach(b ${below})
    get_property(f TARGET ${b} PROPERTY LONGSHOT_FOLDER)
    if(f AND NOT f STREQUAL folder)
      string(APPEND line " ${f}")
    endif()
  endforeach()
  set(${out} "${line}" PARENT_SCOPE)
endfunction()

# Writes <build>/layers.txt: one line per layer folder, then the folders it may include (its own
# and those of every layer below it). Run after every layer is defined.
function(longshot_write_layer_table)
  get_property(layers GLOBAL PROPERTY LONGSHOT_LAYERS)
  set(text "# Generated by cmake/Layers.cmake: FOLDER followed by the folders it may include.\n")
  foreach(layer ${layers})
    get_property(folder TARGET ${layer} PROPERTY LONGSHOT_FOLDER)
    _longshot_table_line(line ${folder} ${layer})
    string(APPEND text "${line}\n")
  endforeach()
  get_property(extra GLOBAL PROPERTY LONGSHOT_LAYER_TABLE_EXTRA)
  foreach(l ${extra})
    string(APPEND text "${l}\n")
  endforeach()
  file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/layers.txt" CONTENT "${text}")
endfunction()
