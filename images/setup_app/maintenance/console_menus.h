// The devices that each of the three consoles may use, and the terminals that all of them may. The choices
// among them live in the varstore alone, so that whatever the browser discards or loads is in force.
#pragma once

#include "boot/consoles.h"
#include "setup_app/maintenance/terminals.h"

namespace setup {

struct BMM_CONSOLE_INFO {
  DevicePath Path;
  bool InUse = false;  // at the start
};

struct ConsoleMenu {
  // What the working copy says, as far as that has room.
  bool IsSelected(const BMM_VARSTORE_DATA& Data, UINTN Position) const {
    return Position < MaxMenuItems ? (Data.*Selected)[Position] != 0 : Items[Position].InUse;
  }

  ConsoleKind Chosen;
  ConsoleKind Present;
  EFI_FORM_ID Page;
  Field<ItemBytes> Selected;

  // The console's own devices, and then every terminal.
  Vector<BMM_CONSOLE_INFO> Items;

  // Why Items may lack a device that is stored. Such a variable is not written.
  EFI_STATUS ReadStatus = EFI_SUCCESS;
};

class ConsoleMenus {
public:
  explicit ConsoleMenus(VarStoreCopies& Copies);

  // Once only. Fills the console and COM fields of both copies.
  EFI_STATUS BmmBuildConsoleMenus();

  std::span<const ConsoleMenu> Consoles() const { return mConsoles; }

  // Those that the varstore has room for.
  std::span<const BMM_TERMINAL_INFO> EditableTerminals() const;

  // The first setting that differs from what is saved for some terminal, or null.
  const ComSetting* FirstChangedSetting() const;

  // Both store from the working copy, and record as saved what they have stored.
  EFI_STATUS StoreTerminalSettings();
  EFI_STATUS BmmWriteConsoleVariable(const ConsoleMenu& Console);

private:
  EFI_STATUS BmmBuildConsoleMenu(ConsoleMenu& Console, const DeviceInstances& Stored);
  EFI_STATUS AddTerminals(ConsoleMenu& Console, const DeviceInstances& Stored);
  void ConsolesToVarstore();
  void BmmTerminalsToVarstore();
  Result<ComValues> ChosenValuesOf(UINTN Terminal) const;

  VarStoreCopies& mData;
  std::array<ConsoleMenu, 3> mConsoles;
  Terminals mTerminals;
};

}  // namespace setup
