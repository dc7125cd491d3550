/*
 * Turns the stack that AddressSanitizer recorded for a heap block into text; the current stack is
 * had by allocating one byte on the spot and asking where it came from.
 */
#include "host/core/call_stack.h"

#include <sanitizer/asan_interface.h>

#include <array>
#include <memory>
#include <span>

// Absent from a build without the sanitizer.
#pragma weak __asan_get_alloc_stack
#pragma weak __sanitizer_symbolize_pc

namespace host {

std::string CurrentCallStack() { return AllocationCallStack(std::make_unique<char>().get()); }

std::string AllocationCallStack(const void* Block) {
  // An undefined weak function has a null address, and calling it would crash.
  if (&__asan_get_alloc_stack == nullptr) {
    return {};
  }
  std::array<void*, 14> Frames{};
  int Thread = 0;
  const size_t Count =
      __asan_get_alloc_stack(const_cast<void*>(Block), Frames.data(), Frames.size(), &Thread);
  std::string Text;
  for (void* Frame : std::span(Frames).first(Count)) {
    std::array<char, 400> Line{};
    __sanitizer_symbolize_pc(Frame, "%f %S", Line.data(), Line.size());
    Text += std::string("\n    ") + Line.data();
  }
  return Text;
}

}  // namespace host
