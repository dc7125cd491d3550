// The routines that C++ calls when a program has gone wrong. Each reports an assertion, and never returns.
#include <__assertion_handler>
#include <new>

#include "runtime/image.h"

// The linker's name for the first byte of the image.
extern "C" const UINT8 __ImageBase;

namespace {

[[noreturn]] void Stop(const CHAR8* Description) {
  gImage.ReportAssertion(__FILE__, __LINE__, Description);
  __builtin_trap();
}

}  // namespace

// The offset that it reports can be looked up in the image's link map.
[[gnu::noinline]] void StopAtFailedLibraryCheck() noexcept {
  CHAR8 Description[] = "a standard library check holds at image offset 0x000000";
  UINTN Offset = static_cast<const UINT8*>(__builtin_return_address(0)) - &__ImageBase;
  for (UINTN Index = sizeof(Description) - 2; Description[Index] != 'x'; --Index, Offset /= 16) {
    Description[Index] = "0123456789ABCDEF"[Offset % 16];
  }
  Stop(Description);
}

void std::__libcpp_verbose_abort(const char* Format, ...) { Stop(Format); }

extern "C" void __cxa_pure_virtual() { Stop("no pure virtual function is called"); }

// A virtual destructor refers to these, but objects live in pool memory and go back there.
void operator delete(void*) noexcept { Stop("operator delete is not used"); }
void operator delete(void* Memory, std::size_t) noexcept { operator delete(Memory); }
