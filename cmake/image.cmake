# Every image but those that only tests use.
add_custom_target(all_images)

# kestrane_image(<Name> KIND application|driver DEBUG_MASK <mask> ENTRY <routine> [UNLOAD <routine>]
#                [PRINT_BUFFER <characters>] [CONSTRUCTORS <constructor>[:<destructor>]...]
#                [SOURCES <file>...] [DEPENDS <library>...] [FOR_TESTS])
#
# Declares an image for both builds, as the target <Name>. The AArch64 build writes
# build/images/<board>/<Name>.efi for every board; the host build writes build/host/images/<Name>.efi.
# FOR_TESTS puts the file into a tests/ subfolder of those.
#
# The routines are in the global namespace and have the types of runtime/image.h. Every image first runs
# the constructors of the debug port and of the service tables; CONSTRUCTORS lists those that follow.
function(kestrane_image NAME)
  cmake_parse_arguments(PARSE_ARGV 1 arg FOR_TESTS "KIND;DEBUG_MASK;ENTRY;UNLOAD;PRINT_BUFFER"
    "CONSTRUCTORS;SOURCES;DEPENDS")
  set(subsystem efi_application)
  if(arg_KIND STREQUAL driver)
    set(subsystem efi_boot_service_driver)
  endif()
  set(subfolder "")
  if(arg_FOR_TESTS)
    set(subfolder /tests)
  endif()

  if(CMAKE_CROSSCOMPILING)
    add_custom_target(${NAME})
    file(GLOB boards CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/boards/*.cmake)
    foreach(board_file IN LISTS boards)
      cmake_path(GET board_file STEM board)
      _kestrane_describe_image(${board} description)
      _kestrane_aarch64_image(${NAME}.${board} ${PROJECT_SOURCE_DIR}/build/images/${board}${subfolder})
      add_dependencies(${NAME} ${NAME}.${board})
    endforeach()
  else()
    _kestrane_describe_image(default description)
    _kestrane_host_image(${NAME} ${PROJECT_BINARY_DIR}/images${subfolder})
  endif()
  if(NOT arg_FOR_TESTS)
    add_dependencies(all_images ${NAME})
  endif()
endfunction()

# Writes the source that defines `gImage` for one board.
function(_kestrane_describe_image board result)
  include(${PROJECT_SOURCE_DIR}/boards/${board}.cmake)
  set(KIND Application)
  if(arg_KIND STREQUAL driver)
    set(KIND Driver)
  endif()
  if(NOT arg_PRINT_BUFFER)
    set(arg_PRINT_BUFFER 320)
  endif()

  set(DECLARATIONS "EntryRoutine ${arg_ENTRY};\n")
  set(UNLOAD nullptr)
  if(arg_UNLOAD)
    set(UNLOAD ${arg_UNLOAD})
    string(APPEND DECLARATIONS "UnloadRoutine ${UNLOAD};\n")
  endif()
  set(LIBRARIES "")
  foreach(pair DebugOutputConstructor BootServicesTableConstructor RuntimeServicesTableConstructor
      ${arg_CONSTRUCTORS})
    string(REPLACE ":" ";" routines ${pair})
    list(POP_FRONT routines constructor)
    string(APPEND DECLARATIONS "EntryRoutine ${constructor};\n")
    if(routines)
      string(APPEND DECLARATIONS "DestructorRoutine ${routines};\n")
    else()
      set(routines nullptr)
    endif()
    string(APPEND LIBRARIES "    {${constructor}, ${routines}},\n")
  endforeach()

  set(file ${CMAKE_CURRENT_BINARY_DIR}/${NAME}.${board}.cpp)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/image_description.cpp.in ${file} @ONLY)
  set(${result} ${file} PARENT_SCOPE)
endfunction()

function(_kestrane_aarch64_image target folder)
  add_executable(${target} ${description} ${arg_SOURCES})
  target_compile_options(${target} PRIVATE ${KESTRANE_FREESTANDING_OPTIONS})
  target_link_libraries(${target} PRIVATE base ${arg_DEPENDS})
  target_link_options(${target} PRIVATE
    /subsystem:${subsystem} /machine:arm64 /nodefaultlib /entry:ImageEntry /base:0 /align:4096 /driver
    /opt:ref /opt:icf /brepro /WX /map:${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${NAME} SUFFIX .efi RUNTIME_OUTPUT_DIRECTORY ${folder})
endfunction()

function(_kestrane_host_image target folder)
  add_library(${target} MODULE ${description} ${arg_SOURCES})
  target_compile_options(${target} PRIVATE ${KESTRANE_FREESTANDING_OPTIONS})
  kestrane_trace_comparisons(${target})
  target_link_libraries(${target} PRIVATE base ${arg_DEPENDS})
  target_link_options(${target} PRIVATE LINKER:-Bsymbolic LINKER:--undefined=ImageEntry)
  set_target_properties(${target} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${folder})

  # The file that is loaded is a real PE32+ image, which names the shared object.
  set(stub ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/host_image_stub.cpp)
  file(RELATIVE_PATH native_name ${PROJECT_BINARY_DIR}/images ${folder}/${NAME})
  add_custom_command(OUTPUT ${folder}/${NAME}.efi DEPENDS ${stub} VERBATIM
    COMMAND ${CMAKE_CXX_COMPILER} --target=aarch64-unknown-windows-gnu -std=c++23 -O1 -fno-unwind-tables
      "-DNATIVE_NAME=\"${native_name}\"" -c ${stub} -o ${NAME}.stub.obj
    COMMAND lld-link-19 /subsystem:${subsystem} /machine:arm64 /nodefaultlib /entry:ImageEntry /base:0 /brepro
      /debug /pdb:${NAME}.pdb /pdbaltpath:${NAME}.pdb /out:${folder}/${NAME}.efi ${NAME}.stub.obj)
  target_sources(${target} PRIVATE ${folder}/${NAME}.efi)
endfunction()
