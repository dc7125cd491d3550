// The firmware's form browser, which shows form sets, keeps their values and calls their drivers back.
#pragma once

#include "uefi/console.h"
#include "uefi/hii.h"

// The right column and the bottom row lie outside the area.
struct EFI_SCREEN_DESCRIPTOR {
  UINTN LeftColumn;
  UINTN RightColumn;
  UINTN TopRow;
  UINTN BottomRow;
};
static_assert(sizeof(EFI_SCREEN_DESCRIPTOR) == 32);

struct EFI_FORM_BROWSER2_PROTOCOL {
  static constexpr EFI_GUID Guid = "B9D4C360-BCFB-4F9B-9298-53C136982258"_guid;

  // Returns when the user leaves the form set. Form 0 is the first; the last two arguments may be null.
  EFI_STATUS (*SendForm)(const EFI_FORM_BROWSER2_PROTOCOL* This, const EFI_HII_HANDLE* Handles,
                         UINTN HandleCount, const EFI_GUID* FormSetGuid, EFI_FORM_ID FormId,
                         const EFI_SCREEN_DESCRIPTOR* ScreenDimensions,
                         EFI_BROWSER_ACTION_REQUEST* ActionRequest);

  // Reads or writes the browser's copy of a varstore, as a configuration string without a header. The size
  // is in bytes, and counts only for a read.
  EFI_STATUS (*BrowserCallback)(const EFI_FORM_BROWSER2_PROTOCOL* This, UINTN* ResultsDataSize,
                                CHAR16* ResultsData, BOOLEAN RetrieveData, const EFI_GUID* VariableGuid,
                                const CHAR16* VariableName);
};
static_assert(sizeof(EFI_FORM_BROWSER2_PROTOCOL) == 16);

inline constexpr EFI_GUID gFormBrowserHotKeyProtocolGuid = "A770C357-B693-4E6D-A6CF-D21C728E550B"_guid;

struct FORM_BROWSER_HOTKEY_PROTOCOL {
  static constexpr EFI_GUID Guid = gFormBrowserHotKeyProtocolGuid;

  std::array<void*, 2> Unused;
  EFI_STATUS (*RegisterHotKey)(const EFI_INPUT_KEY* KeyData, UINT32 Action, UINT16 DefaultId,
                               const CHAR16* HelpString);
};
static_assert(offsetof(FORM_BROWSER_HOTKEY_PROTOCOL, RegisterHotKey) == 16);
