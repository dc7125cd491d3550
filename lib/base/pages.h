// Whole pages of memory, for what is too large for the pool or must have a memory type of its own.
#pragma once

#include "base/arithmetic.h"
#include "base/memory.h"
#include "base/services.h"

constexpr UINTN PagesFor(UINTN Size) { return DivideRoundingUp(Size, EFI_PAGE_SIZE); }

// For pages that were released from their owner.
void FreePages(void* Memory, UINTN PageCount);

class Pages {
public:
  constexpr Pages() = default;
  Pages(Pages&& Other) : mBytes(Other.Release()) {}
  Pages& operator=(Pages Other) {
    std::swap(mBytes, Other.mBytes);
    return *this;
  }
  ~Pages();

  // Anywhere in memory, with undefined contents. No pages at all is EFI_INVALID_PARAMETER.
  static Result<Pages> Allocate(UINTN PageCount, EFI_MEMORY_TYPE Type = EfiBootServicesData);

  MutableByteSpan Bytes() const { return mBytes; }
  MutableByteSpan Release() { return std::exchange(mBytes, {}); }

private:
  MutableByteSpan mBytes;
};

inline Result<Pages> AllocateReservedMemoryPages(UINTN PageCount) {
  return Pages::Allocate(PageCount, EfiReservedMemoryType);
}
