# Compiler options: for everything, then for each of the two builds.

add_compile_options(
  -Wall -Wextra -Werror -Wshadow -Wimplicit-fallthrough -Wimplicit-int-conversion -Wshorten-64-to-32
  -Wnon-virtual-dtor -Wno-missing-designated-field-initializers -Wno-missing-field-initializers
  -Wno-c23-extensions # for #embed
  -funsigned-char # as on AArch64
  -fno-strict-aliasing # firmware interfaces hand out untyped memory
  -fconstexpr-steps=100000000 # string packages and forms are built by the compiler
  -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)

# What code in an image must live without. Nothing runs before an image's entry or after its
# destructor list, so a global may have neither a dynamic initialiser nor a registered destructor.
set(KESTRANE_FREESTANDING_OPTIONS
  -fno-exceptions -fno-threadsafe-statics -fno-c++-static-destructors -Wglobal-constructors)

if(CMAKE_CROSSCOMPILING)
  set(shims ${PROJECT_SOURCE_DIR}/lib/runtime/aarch64/include)
  add_compile_options(
    -Oz -flto -ffreestanding -fbuiltin -fno-rtti -fno-unwind-tables -fno-asynchronous-unwind-tables
    -fno-auto-import -mno-stack-arg-probe -mgeneral-regs-only -mstrict-align -ffunction-sections -fdata-sections
    -Wframe-larger-than=4096 -nostdinc++ -nostdlibinc -U_WIN32 -U_WIN64 -U__MINGW32__
    -D_LIBCPP_REMOVE_TRANSITIVE_INCLUDES
    -fno-file-reproducible # or the file names in assertions get backslashes
    "SHELL:-isystem ${shims}/config" "SHELL:-isystem /usr/lib/llvm-19/include/c++/v1"
    "SHELL:-idirafter ${shims}")
else()
  set(KESTRANE_SANITIZERS address,undefined CACHE STRING "The sanitizers of the host build; may be empty")
  add_compile_options(-O1 -g -fPIC -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS)
  add_link_options(-fuse-ld=lld-19)
  list(APPEND KESTRANE_FREESTANDING_OPTIONS -fvisibility=hidden)
  if(KESTRANE_SANITIZERS)
    # Images are loaded many times over and call each other through C tables, so type identity means nothing.
    set(sanitize -fsanitize=${KESTRANE_SANITIZERS} -fno-sanitize=function,vptr -fno-sanitize-recover=all)
    add_compile_options(${sanitize})
    add_link_options(${sanitize})
  endif()
  option(KESTRANE_FUZZING "Give the code of the images the counters that guide libFuzzer" OFF)
  if(KESTRANE_FUZZING)
    list(APPEND KESTRANE_FREESTANDING_OPTIONS -fsanitize-coverage=inline-8bit-counters,pc-table)
    # libFuzzer keeps 32 comparisons of four bytes, and 32 of eight, each in the slot that the two values
    # choose, and mutates with what is left there once an input has run; any later comparison may take the
    # slot. So comparisons are traced only in the code that reads outside input, the images and the libraries
    # that parse, and the platform's parser of FAT boot sectors, and not in what every input passes through
    # after it has been read: the rest of the platform, the
    # library's base, the shell's walk of the handle database, which compares only protocol GUIDs, the
    # form painter's printing, which every page drawn passes through character by character and which
    # compares only counts and the glyph markers that the painter's line cutter has read before it, the
    # editors' screen, which compares each cell that it draws with the one shown before and maps characters
    # that the editor has decoded already to glyphs, the shell's console and its record of what the screen
    # shows, which every character printed passes through and which compare only the printed text's line
    # breaks, places and counts, and pci's copy of the registers, whose only comparisons are the sanitizer's
    # checks of each field's shift and width, constants of the tables that name the fields.
    set(KESTRANE_COMPARISON_TRACING -fsanitize-coverage=trace-cmp)
    set(KESTRANE_TRACED_FOLDERS images lib/boot lib/device_path lib/firmware lib/hii lib/net platform/fat_space)
    set(KESTRANE_UNTRACED_SOURCES images/shell/framework/handle_relations.cpp
                                  images/form_painter/display/console.cpp
                                  images/shell/editors/common/screen.cpp
                                  images/shell/core/console/console_log.cpp
                                  images/shell/core/console/console_logger.cpp
                                  images/shell/commands/pci/registers.cpp)
  endif()
endif()

find_program(CCACHE ccache)
if(CCACHE)
  # Only its depend mode notices a change to a file brought in with #embed.
  set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_DEPEND=1 ${CCACHE})
endif()
