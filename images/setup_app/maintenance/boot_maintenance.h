// The menu in which the user adds, deletes and orders options, and sets up consoles and the next boot.
// boot_maintenance.cpp answers the browser's callbacks; configuration.cpp loads and stores the varstore.
#pragma once

#include "hii/browser_data.h"
#include "setup_app/common/console_mode.h"
#include "setup_app/file_explorer/file_explorer.h"
#include "setup_app/maintenance/pages.h"

namespace setup {

// Too large for the stack.
class BootMaintenance : public Menu {
public:
  static constexpr UINT32 ExpectedSignature = Signature32("Cbck");

  explicit BootMaintenance(FileExplorer& Explorer);
  EFI_STATUS BootMaintenanceConstructor();

  EFI_STATUS Callback(const QuestionEvent& Event);

private:
  using Data = BMM_VARSTORE_DATA;

  static EFI_STATUS BmmExtractConfig(const EFI_HII_CONFIG_ACCESS_PROTOCOL* This, const CHAR16* Request,
                                     const CHAR16** Progress, CHAR16** Results);
  static EFI_STATUS BmmRouteConfig(const EFI_HII_CONFIG_ACCESS_PROTOCOL* This, const CHAR16* Configuration,
                                   const CHAR16** Progress);
  EFI_STATUS Extract(const CHAR16* Request, const CHAR16*& Progress, CHAR16*& Results);
  EFI_STATUS Route(ZStringView Configuration, const CHAR16*& Progress);
  EFI_STATUS BmmInitVarstore();
  void PrepareForLoading();
  void ReloadOptions();
  bool DropStaleTicks();
  Result<bool> FollowBrowser();
  void UpdateBrowser();

  void BmmListDriverFormSets();
  void OnChanging(EFI_QUESTION_ID Question);
  void OnChanged(const QuestionEvent& Event);
  void BmmTrackPage(EFI_QUESTION_ID Question);
  void BmmDiscardPageChanges();

  void BmmBuildPage(FormRegion Region, PageStrings& Strings, FunctionRef<EFI_STATUS(PageBuilder&)> Build);
  void BmmBuildMainPage();
  void BuildOptionPage(EFI_FORM_ID Form);
  void BuildDevicePage(EFI_QUESTION_ID Question);

  void AskForFile(FileExplorer::ChosenHandler Handler);
  void BmmOpenForm(OptionMenu& Options, DevicePathView File);
  EFI_STATUS BmmBootFromFile(DevicePathView File);

  FileExplorer& mExplorer;
  ConsoleModes mModes;

  VarStoreCopies mData;
  OptionMenu mBootOptionMenu{BootOptionKind, mData};
  OptionMenu mDriverOptionMenu{DriverOptionKind, mData};
  const std::array<OptionMenu*, 2> mOptionMenus{&mBootOptionMenu, &mDriverOptionMenu};
  ConsoleMenus mConsoles{mData};
  Vector<DevicePath> mDriverHandleMenu;

  // A page shares its strings only with those that the user cannot return to from it.
  PageStrings mLinkStrings;
  PageStrings mMainStrings;
  PageStrings mListStrings;
  PageStrings mDetailStrings;

  std::optional<HII_OPCODE_BUFFER> mDriverLinks;  // from when the main page first opens
  EFI_FORM_ID mCurrentPage = BmmForm::Main;
  EFI_FORM_ID mPreviousPage = BmmForm::Main;

  bool mIsInExplorer = false;
  bool mHasJustSubmitted = false;
  // Whether the last callback was a form's opening that found the browser's copy just as ours, and nothing
  // has loaded or stored the varstore since.
  bool mIsInStepWithBrowser = false;
  // The calls from the browser so far, and the block as the last of them that read it found it.
  UINTN mCallsSeen = 0;
  Data mBrowsersCopy{};
  // Where the browser writes its copy as text; most callbacks read it, and many write it back.
  BrowserDataRoom mBrowsersText;
};

}  // namespace setup
