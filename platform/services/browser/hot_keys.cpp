#include "services/browser/hot_keys.h"

namespace services::browser {
namespace {

constinit Vector<HotKey> gHotKeys;

// The key and the text are copied, since the painter may be unloaded. When it comes back it registers the
// same keys again.
EFI_STATUS RegisterHotKey(const EFI_INPUT_KEY* KeyData, UINT32 Action, UINT16 DefaultId,
                          const CHAR16* HelpString) {
  if (KeyData == nullptr || HelpString == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  HotKey Added{*KeyData, Action, DefaultId, TRY(String::Copy(HelpString))};
  if (HotKey* Earlier =
          FindIf(gHotKeys, [&](const HotKey& Old) { return Old.Key.ScanCode == KeyData->ScanCode; })) {
    *Earlier = std::move(Added);
    return EFI_SUCCESS;
  }
  return gHotKeys.Append(std::move(Added));
}

}  // namespace

constinit const FORM_BROWSER_HOTKEY_PROTOCOL gHotKeyProtocol{.RegisterHotKey = RegisterHotKey};

std::span<const HotKey> HotKeys() { return gHotKeys; }

void ForgetHotKeys() { gHotKeys = {}; }

}  // namespace services::browser
