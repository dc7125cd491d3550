#include "base/keyboard.h"

#include "base/event.h"
#include "base/services.h"

Result<EFI_INPUT_KEY> ReadKey() {
  EFI_INPUT_KEY Key{};
  TRY(gST->ConIn->ReadKeyStroke(gST->ConIn, &Key));
  return Key;
}

EFI_INPUT_KEY ReadKeyWaiting() {
  for (;;) {
    const Result<EFI_INPUT_KEY> Key = ReadKey();
    if (Key) {
      return *Key;
    }
    if (Key.error() == EFI_NOT_READY) {
      Ignore(WaitFor(gST->ConIn->WaitForKey));
    }
  }
}
