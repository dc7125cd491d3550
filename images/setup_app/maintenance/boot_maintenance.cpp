#include "setup_app/maintenance/boot_maintenance.h"

#include "hii/browser_data.h"
#include "setup_app/common/form_set_links.h"
#include "setup_app/common/path_text.h"
#include "uefi/file_system.h"
#include "uefi/load_file.h"

namespace setup {
namespace {

constexpr EFI_GUID gBootMaintVendorDpGuid = "165A028F-0BB2-4B5F-8747-77592E3F6499"_guid;

// The class of the form sets that the main page lists.
constexpr EFI_GUID gBootMaintClassGuid = "B2DEDC91-D59F-48D2-898A-12490C74A4E0"_guid;

// The devices that the file explorer does not offer.
Result<Vector<DevicePath>> BmmGetDriverHandles() {
  Vector<DevicePath> Devices;
  for (const EFI_HANDLE Handle : OrEmpty(HandlesWith<EFI_DEVICE_PATH_PROTOCOL>())) {
    if (!HasProtocol<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(Handle) &&
        !HasProtocol<EFI_LOAD_FILE_PROTOCOL>(Handle)) {
      TRY(Devices.Append(TRY(CloneDevicePath(OrEmpty(DevicePathOfHandle(Handle))))));
    }
  }
  Devices.Truncate(BmmQuestion::RunLength);
  return Devices;
}

EFI_FORM_ID PageOfQuestion(EFI_QUESTION_ID Question) {
  using namespace BmmQuestion;
  if (PositionOfQuestion(Question, FirstHandle, RunLength)) {
    return BmmForm::HandleOption;
  }
  if (PositionOfQuestion(Question, FirstTerminal, RunLength)) {
    return BmmForm::ComAttributes;
  }
  return Question == Commit || Question == Discard ? EFI_FORM_ID{BmmForm::Main} : Question;
}

}  // namespace

BootMaintenance::BootMaintenance(FileExplorer& Explorer)
    : Menu(this, gBootMaintenanceFormSetGuid), mExplorer(Explorer) {
  mAccess.ExtractConfig = BmmExtractConfig;
  mAccess.RouteConfig = BmmRouteConfig;
}

EFI_STATUS BootMaintenance::BootMaintenanceConstructor() {
  TRY(PublishFormSet(gBootMaintVendorDpGuid, BmmFormPackage(), BmmStringPackages()));
  mDriverHandleMenu = TRY(BmmGetDriverHandles());
  mModes.RecordBootConsoleMode();
  return BmmInitVarstore();
}

EFI_STATUS BootMaintenance::Callback(const QuestionEvent& Event) {
  const bool IsChanging = Event.Action == EFI_BROWSER_ACTION_CHANGING;
  const bool IsChanged = Event.Action == EFI_BROWSER_ACTION_CHANGED;
  if (!IsChanging && !IsChanged && Event.Action != EFI_BROWSER_ACTION_FORM_OPEN) {
    return EFI_UNSUPPORTED;
  }
  if ((IsChanging && Event.Value == nullptr) || (IsChanged && !Event.HasValueAndRequest())) {
    return EFI_INVALID_PARAMETER;
  }
  mHasJustSubmitted = false;
  const UINTN Call = ++mCallsSeen;
  const bool IsPlainOpening = Event.Action == EFI_BROWSER_ACTION_FORM_OPEN &&
                              (Event.Question != BmmQuestion::Opening || mDriverLinks);
  // A form that opens calls us once for each of its questions, and reading a copy of kilobytes for each would
  // cost more than all else that they do. Once a callback has found the browser's copy just as ours and left
  // it so, the two can differ only by the user's edits, which the next callback that acts reads anyway.
  if (IsPlainOpening && mIsInStepWithBrowser) {
    return EFI_SUCCESS;
  }
  mIsInStepWithBrowser = false;
  const bool IsAsBrowserHasIt = TRY(FollowBrowser());
  if (IsAsBrowserHasIt) {
    mBrowsersCopy = mData.BmmFakeNvData;
  }
  if (IsChanging) {
    OnChanging(Event.Question);
  } else if (IsChanged) {
    OnChanged(Event);
  } else if (Event.Question == BmmQuestion::Opening && !mDriverLinks) {
    BmmListDriverFormSets();
    ReloadOptions();
  } else if (IsAsBrowserHasIt) {
    // Every question of a form that opens comes here, and handing the browser back its own copy would change
    // nothing.
    mIsInStepWithBrowser = true;
    return EFI_SUCCESS;
  }
  // A callback that moves between pages mostly changes nothing, and handing back the same block would only
  // cost as much as reading it. What the browser holds is known only if nothing else was called meanwhile:
  // a form that ran inside this callback, or a load or a store, may have changed it.
  const bool IsUnchanged = IsAsBrowserHasIt && Call == mCallsSeen &&
                           SameBytes(BytesOf(mBrowsersCopy), BytesOf(mData.BmmFakeNvData));
  mIsInStepWithBrowser = IsUnchanged;
  if (!IsUnchanged) {
    UpdateBrowser();
  }
  return EFI_SUCCESS;
}

// A browser may have no copy to give. One that we lack the memory to read holds edits, though, which handing
// back our older copy would undo. Says whether the working copy is now just what the browser has.
Result<bool> BootMaintenance::FollowBrowser() {
  const EFI_STATUS Status = HiiReadBrowserData(gBootMaintenanceFormSetGuid, VarStoreName,
                                               MutableBytesOf(mData.BmmFakeNvData), mBrowsersText);
  if (Status == EFI_OUT_OF_RESOURCES) {
    return Failure(Status);
  }
  return !IsError(Status) && !DropStaleTicks();
}

void BootMaintenance::UpdateBrowser() {
  Ignore(HiiWriteBrowserData(gBootMaintenanceFormSetGuid, VarStoreName, BytesOf(mData.BmmFakeNvData),
                             mBrowsersText));
}

void BootMaintenance::BmmListDriverFormSets() {
  mLinkStrings.Restart(HiiHandle());
  const LinkPage Links{mDriverLinks.emplace(), mLinkStrings, BmmMsg::Missing, BmmMsg::Blank};
  Ignore(AddFormSetsOfClass(Links, gBootMaintClassGuid, std::nullopt));
}

void BootMaintenance::OnChanging(EFI_QUESTION_ID Question) {
  BmmTrackPage(Question);
  if (Question == mCurrentPage && !std::ranges::all_of(mOptionMenus, &OptionMenu::IsComplete)) {
    ReloadOptions();
  }
  BuildOptionPage(Question);
  BuildDevicePage(Question);
  for (OptionMenu* Options : mOptionMenus) {
    if (Question == Options->Kind().AddPage) {
      AskForFile([&](DevicePathView File) {
        BmmOpenForm(*Options, File);
        return true;
      });
    }
  }
  if (Question == BmmQuestion::BootFromFile) {
    AskForFile([this](DevicePathView File) {
      Ignore(BmmBootFromFile(File));
      return false;
    });
  }
}

void BootMaintenance::OnChanged(const QuestionEvent& Event) {
  using namespace BmmQuestion;
  switch (Event.Question) {
    case BootDescription:
    case BootOptionalData: mData.BmmFakeNvData.NewBootEdited = 1; break;
    case DriverDescription:
    case DriverOptionalData: mData.BmmFakeNvData.NewDriverEdited = 1; break;
    case CommitBoot:
    case CommitDriver:
      (Event.Question == CommitBoot ? mData.BmmFakeNvData.NewBootEdited
                                    : mData.BmmFakeNvData.NewDriverEdited) = 0;
      [[fallthrough]];
    case Commit: *Event.Request = EFI_BROWSER_ACTION_REQUEST_FORM_SUBMIT_EXIT; break;
    case DiscardBoot:
    case DiscardDriver:
      (Event.Question == DiscardBoot ? mBootOptionMenu : mDriverOptionMenu).DiscardNewOption();
      *Event.Request = EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD_EXIT;
      break;
    case Discard:
      BmmDiscardPageChanges();
      *Event.Request = EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD_EXIT;
      break;
    default:
      for (const OptionMenu* Options : mOptionMenus) {
        const EFI_QUESTION_ID FirstBox = NthQuestion(FirstField, OffsetOf(Options->Kind().Ticks));
        if (const auto Box = PositionOfQuestion(Event.Question, FirstBox, MaxMenuItems)) {
          (mData.BmmFakeNvData.*Options->Kind().TicksByUser)[*Box] = Event.Value->Boolean != 0;
        }
      }
  }
}

// After a commit or a discard, the previous page is the one that it was chosen on. That holds for a discard
// after a failed commit too.
void BootMaintenance::BmmTrackPage(EFI_QUESTION_ID Question) {
  const EFI_FORM_ID Page = PageOfQuestion(Question);
  if (Page != 0 && Page <= BmmForm::Last && Page != mCurrentPage) {
    mPreviousPage = std::exchange(mCurrentPage, Page);
  }
}

void BootMaintenance::BmmDiscardPageChanges() {
  for (OptionMenu* Options : mOptionMenus) {
    if (mPreviousPage == Options->Kind().DeletePage) {
      Options->ClearTicks();
    } else if (mPreviousPage == Options->Kind().OrderPage) {
      mData.Revert(Options->Kind().Order);
    }
  }
  for (const ConsoleMenu& Console : mConsoles.Consoles()) {
    if (mPreviousPage == Console.Page) {
      mData.Revert(Console.Selected);
    }
  }
  switch (mPreviousPage) {
    case BmmForm::TerminalList:
    case BmmForm::ComAttributes:
      for (const ComSetting& Setting : ComSettings) {
        mData.Revert(Setting.Chosen);
      }
      break;
    case BmmForm::AddDriver:
    case BmmForm::HandleList:
    case BmmForm::HandleOption:
      mData.BmmFakeNvData.HandleOptionDescription[0] = mData.BmmFakeNvData.HandleOptionData[0] = 0;
      break;
    case BmmForm::BootNext: mData.Revert(&Data::BootNextIndex); break;
    case BmmForm::Timeout: mData.Revert(&Data::TimeoutSeconds); break;
    default: break;
  }
}

// A page that cannot be built is empty.
void BootMaintenance::BmmBuildPage(FormRegion Region, PageStrings& Strings,
                                   FunctionRef<EFI_STATUS(PageBuilder&)> Build) {
  Strings.Restart(HiiHandle());
  Ignore(FillRegion(Region, [&](HII_OPCODE_BUFFER& Body) {
    PageBuilder Page(Body, Strings, mData.BmmFakeNvData);
    return Build(Page);
  }));
}

void BootMaintenance::BmmBuildMainPage() {
  if (mDriverLinks) {
    BmmBuildPage(MainPageRegion, mMainStrings, [this](PageBuilder& Page) {
      return Page.BmmBuildMainPageBody(*mDriverLinks, mBootOptionMenu, mData.SavedNvData.BootNextIndex);
    });
  }
}

// Does nothing for a page that lists no options.
void BootMaintenance::BuildOptionPage(EFI_FORM_ID Form) {
  for (const OptionMenu* Options : mOptionMenus) {
    const bool IsForDeleting = Form == Options->Kind().DeletePage;
    if (IsForDeleting || Form == Options->Kind().OrderPage) {
      BmmBuildPage(RegionOf(Form), mListStrings, [&](PageBuilder& Page) {
        return IsForDeleting ? Page.BmmBuildDeletePage(*Options) : Page.BmmBuildOrderPage(*Options);
      });
    }
  }
}

// Does nothing for a question that leads to no page about consoles or other devices.
void BootMaintenance::BuildDevicePage(EFI_QUESTION_ID Question) {
  using namespace BmmQuestion;
  const FormRegion Region = RegionOf(PageOfQuestion(Question));
  const auto Ports = mConsoles.EditableTerminals();
  const auto IsItsPage = [Question](const ConsoleMenu& Console) { return Console.Page == Question; };

  if (const ConsoleMenu* Console = FindIf(mConsoles.Consoles(), IsItsPage)) {
    BmmBuildPage(Region, mListStrings, [&](PageBuilder& Page) { return Page.BmmBuildConsolePage(*Console); });
  } else if (Question == BmmForm::TextMode) {
    BmmBuildPage(Region, mListStrings, [&](PageBuilder& Page) { return Page.BmmBuildTextModePage(); });
  } else if (Question == BmmForm::TerminalList) {
    BmmBuildPage(Region, mListStrings,
                 [&](PageBuilder& Page) { return Page.BmmBuildTerminalListPage(Ports); });
  } else if (const auto Terminal = PositionOfQuestion(Question, FirstTerminal, Ports.size())) {
    BmmBuildPage(Region, mDetailStrings, [&](PageBuilder& Page) { return Page.BmmBuildComPage(*Terminal); });
  } else if (Question == BmmForm::HandleList) {
    BmmBuildPage(Region, mListStrings,
                 [&](PageBuilder& Page) { return Page.BmmBuildHandleListPage(mDriverHandleMenu); });
  } else if (const auto Device = PositionOfQuestion(Question, FirstHandle, mDriverHandleMenu.size())) {
    BmmBuildPage(Region, mDetailStrings, [&](PageBuilder& Page) {
      return Page.BmmBuildHandleOptionPage(mDriverHandleMenu[*Device]);
    });
  }
}

void BootMaintenance::AskForFile(FileExplorer::ChosenHandler Handler) {
  const ScopedValue Exploring(mIsInExplorer, true);
  Ignore(mExplorer.SelectFile({.FileType = u".efi"}, Handler));
}

void BootMaintenance::BmmOpenForm(OptionMenu& Options, DevicePathView File) {
  if (IsError(Options.BeginNewOption(File))) {
    return;
  }
  const OptionKind& Kind = Options.Kind();
  BmmBuildPage(RegionOf(Kind.AddPage), mDetailStrings,
               [&](PageBuilder& Page) { return Page.BmmShowChosenFile(File); });
  Ignore(Show(Kind.AddPage));

  // The user has stored the texts or declined them, and a browser that is left with Esc does not say which.
  // Either way they are done with: the next visit of the page must not show them, nor a later submit add
  // them.
  Options.DiscardNewOption();
  mHasJustSubmitted = false;
}

EFI_STATUS BootMaintenance::BmmBootFromFile(DevicePathView File) {
  const String Description = TRY(BmmDevicePathFileName(File));
  LOAD_OPTION_RECORD Option =
      TRY(EfiBootManagerMakeLoadOption(0, LoadOptionTypeBoot, LOAD_OPTION_ACTIVE, Description.View(), File));
  mModes.Launch(Option);

  // The image may have changed them.
  ReloadOptions();
  return Option.Status;
}

}  // namespace setup
