// Key sequences that choose a boot option. Nothing here registers any: the list is for whoever does.
#pragma once

#include "base/tpl.h"
#include "boot/load_option.h"
#include "uefi/console.h"

struct BM_HOT_KEY_ENTRY {
  bool ContinueKey = false;  // it stands for no option
  UINT16 BootOptionNumber = 0;
  UINT8 KeyCount = 1;
  UINT8 WaitingKey = 0;  // the index of the key that must come next
  std::array<EFI_KEY_DATA, 3> KeyData{};
};

struct HotKeyService {
  Vector<BM_HOT_KEY_ENTRY> Entries;
  TPL_LOCK Lock = InitializeTplLock<TPL_NOTIFY>();  // for the entries
  LOAD_OPTION_RECORD BootOption;                    // without a number, until a sequence is complete
  EFI_EVENT Completed = nullptr;
};

extern HotKeyService gHotKeys;

// The notification function for every key of every sequence.
EFI_STATUS BmHotkeyCallback(EFI_KEY_DATA* KeyData);

// Closes the event, if there is one, and removes every sequence.
void BmHaltHotkeyService(EFI_EVENT Trigger = nullptr, void* Context = nullptr);
