#include "pcd_store/ascii_append.h"

#include "base/assert.h"

EFI_STATUS AsciiStrAppendSafe(std::span<CHAR8> Destination, const CHAR8* Source) {
  // The copy refuses arguments that cannot be used, so only usable ones are measured.
  const bool IsUsable =
      Source != nullptr && !Destination.empty() && Destination.size() <= PcdMaximumAsciiStringLength;
  const UINTN Kept = IsUsable ? AsciiStrLengthBounded(Destination.data(), Destination.size()) : 0;
  if (IsUsable && Kept == Destination.size()) {
    ASSERT(Kept < Destination.size());
    return EFI_BAD_BUFFER_SIZE;
  }
  return AsciiStrCopySafe(Destination.subspan(Kept), Source);
}
