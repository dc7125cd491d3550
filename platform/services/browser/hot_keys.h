// The keys that the painter has asked to have on every form.
#pragma once

#include "base/string.h"
#include "uefi/form_browser.h"

namespace services::browser {

struct HotKey {
  EFI_INPUT_KEY Key;
  UINT32 Action;
  UINT16 DefaultId;
  String Help;
};

extern const FORM_BROWSER_HOTKEY_PROTOCOL gHotKeyProtocol;

// In the order of their registration.
std::span<const HotKey> HotKeys();
void ForgetHotKeys();

}  // namespace services::browser
