#include "boot/hot_keys.h"

#include "base/debug.h"
#include "base/protocol.h"
#include "boot/option_store.h"

constinit HotKeyService gHotKeys;

namespace {

bool IsKey(const EFI_KEY_DATA& Pressed, const EFI_KEY_DATA& Wanted) {
  const UINT32 Shift = Pressed.KeyState.KeyShiftState;
  return Pressed.Key == Wanted.Key &&
         ((Shift & EFI_SHIFT_STATE_VALID) == 0 || Shift == Wanted.KeyState.KeyShiftState);
}

void OnSequenceComplete(const BM_HOT_KEY_ENTRY& Entry) {
  if (gHotKeys.Completed != nullptr) {
    Ignore(gBS->SignalEvent(gHotKeys.Completed));
  }
  if (Entry.ContinueKey) {
    PrintDebugMessage(DEBUG_INFO, "[Bds]Continue key pressed!\n");
    return;
  }
  const LoadOptionName Name = LoadOptionVariableName(LoadOptionTypeBoot, Entry.BootOptionNumber);
  Result<LOAD_OPTION_RECORD> Option = EfiBootManagerReadLoadOptionVariable(Name);
  PrintDebugMessage(DEBUG_INFO, "[Bds]Hotkey for %s pressed - %r\n", Name.View(), StatusOf(Option));
  gHotKeys.BootOption = OrEmpty(std::move(Option));
}

Result<Vector<EFI_HANDLE>> BmActiveConsoleInHandles() {
  if (gST->ConsoleInHandle == nullptr) {
    return HandlesWith<EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL>();
  }
  TRY(ProtocolOn<EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL>(gST->ConsoleInHandle));
  return Vector<EFI_HANDLE>::CopyOf({&gST->ConsoleInHandle, 1});
}

// Registering a key once more gives the handle of the first registration.
EFI_STATUS UnregisterKey(EFI_HANDLE Console, const EFI_KEY_DATA& Key) {
  auto* Input = TRY(ProtocolOn<EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL>(Console));
  void* Registration = nullptr;
  TRY(Input->RegisterKeyNotify(Input, &Key, BmHotkeyCallback, &Registration));
  return Input->UnregisterKeyNotify(Input, Registration);
}

void BmUnhookHotkey(const BM_HOT_KEY_ENTRY& Entry) {
  for (const EFI_HANDLE Console : OrEmpty(BmActiveConsoleInHandles())) {
    for (const EFI_KEY_DATA& Key : std::span(Entry.KeyData).first(Entry.KeyCount)) {
      const EFI_STATUS Status = UnregisterKey(Console, Key);
      PrintDebugMessage(DEBUG_INFO, "[Bds]UnregisterKeyNotify: %04x/%04x %r\n", Key.Key.ScanCode,
                        Key.Key.UnicodeChar, Status);
    }
  }
}

}  // namespace

EFI_STATUS BmHotkeyCallback(EFI_KEY_DATA* KeyData) {
  if (gHotKeys.BootOption.OptionNumber != LoadOptionNumberNone) {
    return EFI_SUCCESS;
  }
  PrintDebugMessage(DEBUG_INFO, "[Bds]BmHotkeyCallback: %04x:%04x\n", KeyData->Key.ScanCode,
                    KeyData->Key.UnicodeChar);
  const HeldLock Held(gHotKeys.Lock);
  for (BM_HOT_KEY_ENTRY& Entry : gHotKeys.Entries) {
    if (!IsKey(*KeyData, Entry.KeyData[Entry.WaitingKey])) {
      Entry.WaitingKey = 0;
    } else if (++Entry.WaitingKey == Entry.KeyCount) {
      Entry.WaitingKey = 0;
      OnSequenceComplete(Entry);
    }
  }
  return EFI_SUCCESS;
}

void BmHaltHotkeyService(EFI_EVENT Trigger, void*) {
  PrintDebugMessage(DEBUG_INFO, "[Bds]Stop Hotkey Service!\n");
  if (Trigger != nullptr) {
    Ignore(gBS->CloseEvent(Trigger));
  }
  const HeldLock Held(gHotKeys.Lock);
  for (const BM_HOT_KEY_ENTRY& Entry : gHotKeys.Entries) {
    BmUnhookHotkey(Entry);
  }
  gHotKeys.Entries = {};
}
