# Folders as libraries.

# Adds every subfolder that has a CMakeLists.txt.
function(kestrane_subdirectories)
  file(GLOB lists CONFIGURE_DEPENDS */CMakeLists.txt)
  foreach(list IN LISTS lists)
    cmake_path(GET list PARENT_PATH folder)
    add_subdirectory(${folder})
  endforeach()
endfunction()

# kestrane_library(<name> [HOSTED] [DEPENDS <library>...])
#
# Makes a library of every source in and below the current folder. Sources in an aarch64/ subfolder
# belong to the AArch64 build alone. HOSTED marks ordinary Linux code, which the AArch64 build skips.
#
# Headers are included by their path below the top folder: "base/vector.h", "shell/framework/command.h".
# A library's include path holds a link to its own folder and nothing else, so a header of a library
# that is not among DEPENDS is not found.
function(kestrane_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg HOSTED "" DEPENDS)
  if(arg_HOSTED AND CMAKE_CROSSCOMPILING)
    return()
  endif()

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} *.cpp)
  if(NOT CMAKE_CROSSCOMPILING)
    list(FILTER sources EXCLUDE REGEX "^aarch64/")
  endif()

  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX MATCH "/.*" prefix ${folder})
  set(view ${PROJECT_BINARY_DIR}/include/${name})
  cmake_path(SET link ${view}${prefix})
  cmake_path(GET link PARENT_PATH parent)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${link} SYMBOLIC)

  if(sources)
    set(scope PUBLIC)
    add_library(${name} STATIC ${sources})
    if(NOT arg_HOSTED)
      target_compile_options(${name} PRIVATE ${KESTRANE_FREESTANDING_OPTIONS})
      kestrane_trace_comparisons(${name})
    endif()
  else()
    set(scope INTERFACE)
    add_library(${name} INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${view})
  target_compile_options(${name} ${scope} -fmacro-prefix-map=${link}=${folder})
  target_link_libraries(${name} ${scope} ${arg_DEPENDS})
endfunction()

# kestrane_trace_comparisons(<target>)
#
# In the fuzzing build, traces the comparisons of a target whose sources lie in one of KESTRANE_TRACED_FOLDERS,
# except in those of KESTRANE_UNTRACED_SOURCES.
function(kestrane_trace_comparisons target)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(traced IN LISTS KESTRANE_TRACED_FOLDERS)
    if(folder STREQUAL traced OR folder MATCHES "^${traced}/")
      target_compile_options(${target} PRIVATE ${KESTRANE_COMPARISON_TRACING})
      get_target_property(sources ${target} SOURCES)
      foreach(source IN LISTS sources)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE path)
        file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${path})
        if(path IN_LIST KESTRANE_UNTRACED_SOURCES)
          set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS -fno-sanitize-coverage=trace-cmp)
        endif()
      endforeach()
      return()
    endif()
  endforeach()
endfunction()

# kestrane_optimise_for_speed(<file>...)
#
# The real images are compiled for size, except for these sources of the current folder: those whose guest
# instructions ./bench has shown to be worth the bytes. Inlining makes frames larger, so none of them may hold
# a routine that stays on the stack while a recursion goes deeper: the shell's script, command line and script
# took 1,136 bytes a level with its pipeline and script engine at -O2, against 556 without, where the bound on
# nesting allows about 600.
function(kestrane_optimise_for_speed)
  if(CMAKE_CROSSCOMPILING)
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS -O2)
  endif()
endfunction()
