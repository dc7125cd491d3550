#include "base/keyboard.h"

#include "base/event.h"
#include "base/services.h"

Result<EFI_INPUT_KEY> ReadKey() {
  EFI_INPUT_KEY Key{};
  TRY(gST->ConIn->ReadKeyStroke(gST->ConIn, &Key));
  return Key;
}

namespace {

// A console may fail now and then, but one that always fails must not hold the caller for good.
constexpr UINTN MostFailures = 8;

}  // namespace

EFI_INPUT_KEY ReadKeyWaiting() {
  for (UINTN Failures = 0; Failures < MostFailures;) {
    const Result<EFI_INPUT_KEY> Key = ReadKey();
    if (Key) {
      return *Key;
    }
    Failures += Key.error() != EFI_NOT_READY;
    Failures += IsError(WaitFor(gST->ConIn->WaitForKey));
  }
  return {SCAN_ESC, 0};
}
