// SetupApp: publishes its menus, connects the devices, and shows the front page once.
#include "boot/boot_devices.h"
#include "boot/connect.h"
#include "boot/launch.h"
#include "boot/progress.h"
#include "hii/pop_up.h"
#include "setup_app/boot_manager/boot_manager_menu.h"
#include "setup_app/device_manager/device_manager.h"
#include "setup_app/font.h"
#include "setup_app/front_page/app_strings.h"
#include "setup_app/front_page/front_page.h"
#include "setup_app/maintenance/boot_maintenance.h"
#include "uefi/form_browser.h"

namespace setup {
namespace {

constexpr EFI_STATUS_CODE_VALUE InputWaitCode = 0x03050006;
constexpr EFI_STATUS_CODE_VALUE UserSetupCode = 0x03050007;

constexpr bool ResetPromptEnabled() { return true; }

// Gives what the browser asks of us now that the user has left.
Result<EFI_BROWSER_ACTION_REQUEST> ShowFrontPage() {
  FrontPage Page;
  TRY(Page.OpenFrontPage());
  ReportProgress(InputWaitCode);
  EFI_BROWSER_ACTION_REQUEST Request = EFI_BROWSER_ACTION_REQUEST_NONE;
  if (Page.Show(FirstForm, &Request) == EFI_OUT_OF_RESOURCES && Request != EFI_BROWSER_ACTION_REQUEST_RESET) {
    return Failure(EFI_OUT_OF_RESOURCES);
  }
  return Request;
}

void PromptForReset() {
  constexpr UINTN Colours = EFI_LIGHTGRAY | EFI_BACKGROUND_BLUE;
  const PopUpLines Lines{u"Configuration changed. Reset to apply it Now.", u"Press ENTER to reset"};
  while (ShowPopUpAndWaitForKey(Colours, Lines).UnicodeChar != CHAR_CARRIAGE_RETURN) {
  }
  gRT->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr);
}

EFI_STATUS RunFrontPage(bool ConnectAllDone) {
  ReportProgress(UserSetupCode);
  if (!ConnectAllDone) {
    EfiBootManagerConnectEverything();
  }
  EfiBootManagerRefreshBootOptionList();
  ClearBootLogo();

  if (!LocateProtocol<EFI_FORM_BROWSER2_PROTOCOL>()) {
    return EFI_SUCCESS;
  }
  const bool ResetRequested = TRY(ShowFrontPage()) == EFI_BROWSER_ACTION_REQUEST_RESET;
  if (ResetPromptEnabled() && ResetRequested) {
    PromptForReset();
  }
  return EFI_SUCCESS;
}

EFI_STATUS SetupAppEntryPoint() {
  ConsoleModes Modes;
  Modes.RecordBootConsoleMode();
  Ignore(gBS->SetWatchdogTimer(0, 0, 0, nullptr));
  Ignore(gST->ConOut->ClearScreen(gST->ConOut));

  const HiiPackageList Font = TRY(PublishAppFont());
  const HiiPackageList Strings = TRY(PublishAppStrings());
  Ignore(Modes.SwitchConsoleMode(ConsoleMode::Setup));
  const EFI_STATUS Status = RunFrontPage(false);
  Ignore(Modes.SwitchConsoleMode(ConsoleMode::Boot));
  return Status;
}

}  // namespace
}  // namespace setup

// A copy that is started from the menus of another finds their device paths taken, and ends here with
// EFI_ALREADY_STARTED.
EFI_STATUS SetupAppCallEntryPoint(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  using namespace setup;
  FileExplorer Explorer;
  TRY(Explorer.FileExplorerConstructor());
  DeviceManager Devices;
  TRY(Devices.DeviceManagerConstructor());
  BootManagerMenu BootMenu;
  TRY(BootMenu.BootManagerMenuConstructor());
  const Owned<BootMaintenance> Maintenance = TRY(New<BootMaintenance>(Explorer));
  TRY(Maintenance->BootMaintenanceConstructor());
  return SetupAppEntryPoint();
}
