#include "base/pages.h"

void FreePages(void* Memory, UINTN PageCount) {
  ASSERT(PageCount != 0);
  ASSERT_EFI_ERROR(gBS->FreePages(reinterpret_cast<UINTN>(Memory), PageCount));
}

Pages::~Pages() {
  if (!mBytes.empty()) {
    FreePages(mBytes.data(), PagesFor(mBytes.size()));
  }
}

Result<Pages> Pages::Allocate(UINTN PageCount, EFI_MEMORY_TYPE Type) {
  const auto Size = CheckedMultiply(PageCount, EFI_PAGE_SIZE);
  if (PageCount == 0 || !Size) {
    return Failure(Size ? EFI_INVALID_PARAMETER : EFI_OUT_OF_RESOURCES);
  }
  EFI_PHYSICAL_ADDRESS Address = 0;
  TRY(gBS->AllocatePages(AllocateAnyPages, Type, PageCount, &Address));
  Pages Made;
  Made.mBytes = {reinterpret_cast<UINT8*>(Address), *Size};
  return Made;
}
