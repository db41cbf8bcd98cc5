# The layers as libraries: one function per layer, each of which alone knows
# the layer's folder and files. Every build makes its libraries through them:
# the native program and tests (CMakeLists.txt), the page (web/CMakeLists.txt)
# and the fuzz targets (fuzz/CMakeLists.txt), each with a prefix of its own
# (vireo_, vireo_web_, vireo_fuzz_), so that a layer's files are listed once.
#
# A layer's library links the same build's libraries of the layers below it,
# which must have been made first:
#
#   start        src/start (not main.cpp): the choice of host among a build's offers
#   host_X       src/host/X: one host (headless, terminal, window, web)
#   host_common  src/host/common: what the hosts share (key tables, colours)
#   system       src/driver, print, display, input, services: the demonstration
#   tables       src/tables: the system's pure tables, shared with the tools
#   data         src/data: directory, loaders, run-length code, Bitmap, pool
#   machine      src/machine: the substitute machine
#   png          src/common/png_file.cpp: PNG files through libpng
#   common       src/common, but PNG: the low pieces (key words, ...)
#
# The seam (src/seam) is headers only. VIREO_LAYER_OPTIONS, when the calling
# build sets it, holds compile options for every library it makes (the fuzz
# build's instrumentation, the page's optimisation).
get_filename_component(VIREO_SRC ${CMAKE_CURRENT_LIST_DIR}/../src ABSOLUTE)

# A static library of the given files, seeing every folder of src/ by its
# path (#include "data/bitmap.h"), linking the given libraries.
function(vireo_layer_library target sources)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${VIREO_SRC})
  if(VIREO_LAYER_OPTIONS)
    target_compile_options(${target} PRIVATE ${VIREO_LAYER_OPTIONS})
  endif()
  if(ARGN)
    target_link_libraries(${target} PUBLIC ${ARGN})
  endif()
endfunction()

function(vireo_common_layer prefix)
  file(GLOB sources CONFIGURE_DEPENDS ${VIREO_SRC}/common/*.cpp)
  list(REMOVE_ITEM sources ${VIREO_SRC}/common/png_file.cpp)
  vireo_layer_library(${prefix}common "${sources}")
endfunction()

# Not in the page's build: its shots go to the page (src/host/web/web.cpp).
function(vireo_png_layer prefix)
  vireo_layer_library(${prefix}png ${VIREO_SRC}/common/png_file.cpp ${prefix}common)
  target_link_libraries(${prefix}png PRIVATE PkgConfig::PNG)
endfunction()

function(vireo_data_layer prefix)
  file(GLOB sources CONFIGURE_DEPENDS ${VIREO_SRC}/data/*.cpp)
  vireo_layer_library(${prefix}data "${sources}")
endfunction()

function(vireo_tables_layer prefix)
  file(GLOB sources CONFIGURE_DEPENDS ${VIREO_SRC}/tables/*.cpp)
  vireo_layer_library(${prefix}tables "${sources}" ${prefix}data)
endfunction()

# gif: ON records the screen as an animated GIF through giflib; OFF builds the
# recording's stand-in, which only says that it is missing.
function(vireo_machine_layer prefix gif)
  file(GLOB sources CONFIGURE_DEPENDS ${VIREO_SRC}/machine/*.cpp)
  if(gif)
    list(REMOVE_ITEM sources ${VIREO_SRC}/machine/record_gif_missing.cpp)
  else()
    list(REMOVE_ITEM sources ${VIREO_SRC}/machine/record_gif.cpp)
  endif()
  vireo_layer_library(${prefix}machine "${sources}" ${prefix}common)
  if(TARGET ${prefix}png)
    target_link_libraries(${prefix}machine PUBLIC ${prefix}png)
  endif()
  if(gif)
    target_link_libraries(${prefix}machine PRIVATE GIF::GIF)
  endif()
endfunction()

# The system calls the machine only through the seam's functions, which the
# machine's library defines.
function(vireo_system_layer prefix)
  file(GLOB sources CONFIGURE_DEPENDS ${VIREO_SRC}/driver/*.cpp ${VIREO_SRC}/print/*.cpp
       ${VIREO_SRC}/display/*.cpp ${VIREO_SRC}/input/*.cpp ${VIREO_SRC}/services/*.cpp)
  vireo_layer_library(${prefix}system "${sources}" ${prefix}data ${prefix}tables ${prefix}machine)
endfunction()

# vireo_host_layer(PREFIX HOST [WITH_MODULE]): one host's library, HOST
# "common" for what they share. The window's is its loader, window_loader.cpp
# (WITH_MODULE true), or window_missing.cpp for a build without SDL2: the
# window itself is the module of vireo_window_module. Other hosts leave
# WITH_MODULE unheeded. The web host's page half
# (web.cpp) needs emscripten; elsewhere its library is the key translation
# alone, which the unit tests check.
function(vireo_host_layer prefix host)
  set(dir ${VIREO_SRC}/host/${host})
  if(host STREQUAL "window")
    if(ARGC GREATER 2 AND ARGV2)
      set(sources ${dir}/window_loader.cpp)
    else()
      set(sources ${dir}/window_missing.cpp)
    endif()
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  endif()
  if(host STREQUAL "web" AND NOT EMSCRIPTEN)
    list(REMOVE_ITEM sources ${dir}/web.cpp)
  endif()
  if(host STREQUAL "common")
    vireo_layer_library(${prefix}host_common "${sources}" ${prefix}common)
  else()
    vireo_layer_library(${prefix}host_${host} "${sources}" ${prefix}host_common)
  endif()
  if(host STREQUAL "window")
    target_link_libraries(${prefix}host_window PUBLIC ${CMAKE_DL_LIBS})
  endif()
endfunction()

function(vireo_start_layer prefix)
  file(GLOB sources CONFIGURE_DEPENDS ${VIREO_SRC}/start/*.cpp)
  list(REMOVE_ITEM sources ${VIREO_SRC}/start/main.cpp)
  vireo_layer_library(${prefix}start "${sources}" ${prefix}host_headless ${prefix}host_common)
endfunction()

# The window host as a module of its own (47demo-window.so, window_module.h):
# everything of src/host/window but the loader, with its own copies of what
# it uses of host_common and common (libraries TARGET_host_common and
# TARGET_common), all hidden, so that it exports nothing but its entry and no
# object of the program's C++ library is handed to it. Only this module calls
# SDL.
function(vireo_window_module target output_dir)
  file(GLOB sources CONFIGURE_DEPENDS ${VIREO_SRC}/host/window/*.cpp)
  list(REMOVE_ITEM sources ${VIREO_SRC}/host/window/window_loader.cpp
       ${VIREO_SRC}/host/window/window_missing.cpp)
  vireo_common_layer(${target}_)
  vireo_host_layer(${target}_ common)
  set_target_properties(${target}_common ${target}_host_common PROPERTIES
                        POSITION_INDEPENDENT_CODE ON CXX_VISIBILITY_PRESET hidden
                        VISIBILITY_INLINES_HIDDEN ON)
  add_library(${target} MODULE ${sources})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME 47demo-window PREFIX "" SUFFIX ".so"
                        LIBRARY_OUTPUT_DIRECTORY ${output_dir} CXX_VISIBILITY_PRESET hidden
                        VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${target} PRIVATE ${VIREO_SRC})
  target_link_libraries(${target} PRIVATE ${target}_host_common PkgConfig::SDL2)
endfunction()
