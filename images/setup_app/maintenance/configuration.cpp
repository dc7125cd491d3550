// The boot maintenance manager's varstore on its way to the browser, and back into variables.
#include "base/variable.h"
#include "hii/config_string.h"
#include "setup_app/maintenance/boot_maintenance.h"
#include "setup_app/maintenance/stored_options.h"

namespace setup {
namespace {

constexpr ZStringView TimeoutVariable = u"Timeout";
constexpr UINT16 DefaultTimeoutSeconds = 1;

bool IsOurs(std::u16string_view Configuration) {
  return HiiConfigHeaderMatches(Configuration, &gBootMaintenanceFormSetGuid, VarStoreName);
}

// Null if the configuration has no element that begins at this offset.
const CHAR16* BmmOffsetInConfig(UINT16 Offset, ZStringView Configuration) {
  std::array<CHAR16, sizeof("&OFFSET=0000")> Element{};
  StrFormat(Element, u"&OFFSET=%04x", Offset);
  UINTN Position = Configuration.find(TextIn(Element));
  if (Position == std::u16string_view::npos) {
    ConfigStringLowerHex(Element);
    Position = Configuration.find(TextIn(Element));
  }
  return Position != std::u16string_view::npos ? &Configuration[Position] : nullptr;
}

// Stores the groups of fields that have changed, until one fails.
class Submission {
public:
  Submission(VarStoreCopies& Copies, ConsoleMenus& Consoles) : mData(Copies), mConsoles(Consoles) {}

  EFI_STATUS Store(OptionMenu& BootOptions, OptionMenu& DriverOptions) {
    if (Begin(&Data::BootNextIndex)) {
      TRY(BootOptions.StoreBootNext());
    }
    TRY(StoreList(BootOptions));
    TRY(StoreTimeout());
    TRY(StoreList(DriverOptions));
    TRY(BmmApplyTextMode());
    TRY(StoreConsoles());
    TRY(AddOption(BootOptions));
    return AddOption(DriverOptions);
  }

  // The offset of the group that was last begun.
  UINT16 Group() const { return mGroup; }

private:
  using Data = BMM_VARSTORE_DATA;

  template <typename T>
  bool Begin(Field<T> Member) {
    mGroup = OffsetOf(Member);
    return mData.Differs(Member);
  }

  EFI_STATUS StoreList(OptionMenu& Options) {
    if (Begin(Options.Kind().Ticks)) {
      TRY(Options.DeleteTicked());
    }
    return Begin(Options.Kind().Order) ? Options.StoreOrder() : EFI_SUCCESS;
  }

  EFI_STATUS StoreTimeout() {
    if (Begin(&Data::TimeoutSeconds)) {
      TRY(OverwriteVariable(TimeoutVariable, BytesOf(mData.BmmFakeNvData.TimeoutSeconds)));
      mData.MarkSaved(&Data::TimeoutSeconds);
    }
    return EFI_SUCCESS;
  }

  EFI_STATUS BmmApplyTextMode() {
    if (Begin(&Data::TextModeIndex)) {
      gSetupConsoleMode.Text = TRY(QueryTextSize(*gST->ConOut, mData.BmmFakeNvData.TextModeIndex));
      mData.MarkSaved(&Data::TextModeIndex);
    }
    return EFI_SUCCESS;
  }

  EFI_STATUS StoreConsoles() {
    if (const ComSetting* Changed = mConsoles.FirstChangedSetting()) {
      mGroup = OffsetOf(Changed->Chosen);
      TRY(mConsoles.StoreTerminalSettings());
    }
    for (const ConsoleMenu& Console : mConsoles.Consoles()) {
      if (Begin(Console.Selected)) {
        TRY(mConsoles.BmmWriteConsoleVariable(Console));
      }
    }
    return EFI_SUCCESS;
  }

  // A user who picked a file and chose Commit expects an option, named for its variable if need be.
  EFI_STATUS AddOption(OptionMenu& Options) {
    const Field<NewOptionTexts> Texts = Options.Kind().NewTexts;
    if (!Begin(Texts) && !Options.IsNewOptionCommitted()) {
      return EFI_SUCCESS;
    }
    if ((mData.BmmFakeNvData.*Texts).Description == (mData.SavedNvData.*Texts).Description) {
      mGroup += offsetof(NewOptionTexts, OptionalData);
    }
    return Options.AddNewOption();
  }

  VarStoreCopies& mData;
  ConsoleMenus& mConsoles;
  UINT16 mGroup = 0;
};

}  // namespace

EFI_STATUS BootMaintenance::BmmInitVarstore() {
  const std::optional<UINT16> Timeout = OrEmpty(ReadNumberVariable(TimeoutVariable));
  const UINTN TextMode = OrEmpty(FindTextMode(*gST->ConOut, gSetupConsoleMode.Text));
  mData.SetBoth(&Data::TimeoutSeconds, Timeout.value_or(DefaultTimeoutSeconds));
  mData.SetBoth(&Data::TextModeIndex, static_cast<UINT16>(TextMode));
  mData.SetBoth(&Data::NewDriverReconnect, 1);
  ReloadOptions();
  return mConsoles.BmmBuildConsoleMenus();
}

// The pages that name options by position must follow, since the user may be looking at one.
void BootMaintenance::ReloadOptions() {
  for (OptionMenu* Options : mOptionMenus) {
    Options->Reload();
  }
  BmmBuildMainPage();
  BuildOptionPage(mCurrentPage == BmmForm::Main ? mPreviousPage : mCurrentPage);
}

bool BootMaintenance::DropStaleTicks() {
  bool HasDropped = false;
  for (OptionMenu* Options : mOptionMenus) {
    HasDropped |= Options->DropStaleTicks();
  }
  return HasDropped;
}

EFI_STATUS BootMaintenance::BmmExtractConfig(const EFI_HII_CONFIG_ACCESS_PROTOCOL* This,
                                             const CHAR16* Request, const CHAR16** Progress,
                                             CHAR16** Results) {
  if (Progress == nullptr || Results == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  *Progress = Request;
  if (Request != nullptr && !IsOurs(Request)) {
    return EFI_NOT_FOUND;
  }
  auto& Self = OwnerOf<BootMaintenance>(This);
  Self.PrepareForLoading();
  return Self.Extract(Request, *Progress, *Results);
}

// The browser does not tell us when the user discards changes, so one that loads the varstore anew is given
// what is stored. Only the forms that run inside one of our callbacks share the unsaved edits.
void BootMaintenance::PrepareForLoading() {
  mIsInStepWithBrowser = false;
  ++mCallsSeen;
  if (std::exchange(mHasJustSubmitted, false)) {
    mData.BmmFakeNvData = mData.SavedNvData;
  } else if (!mIsInExplorer) {
    mData.BmmFakeNvData = mData.SavedNvData;
    // Another menu, or an image that it booted, may have changed them.
    ReloadOptions();
  }
}

EFI_STATUS BootMaintenance::Extract(const CHAR16* Request, const CHAR16*& Progress, CHAR16*& Results) {
  const auto Convert = [&](const CHAR16* Elements) {
    const ByteSpan Block = BytesOf(mData.BmmFakeNvData);
    return gHiiConfigRoutingProtocol->BlockToConfig(gHiiConfigRoutingProtocol, Elements, Block.data(),
                                                    Block.size(), &Results, &Progress);
  };
  const ZStringView Asked = Request;
  if (Asked.contains(u"OFFSET")) {
    return Convert(Request);
  }
  const String Header = TRY(HiiBuildConfigHeader(&gBootMaintenanceFormSetGuid, VarStoreName, DriverHandle()));
  const String Whole = TRY(HiiWholeBlockRequest(Header.View(), sizeof(Data)));
  const EFI_STATUS Status = Convert(Whole.c_str());
  Progress = Request != nullptr ? Request + Asked.size() : nullptr;
  return Status;
}

EFI_STATUS BootMaintenance::BmmRouteConfig(const EFI_HII_CONFIG_ACCESS_PROTOCOL* This,
                                           const CHAR16* Configuration, const CHAR16** Progress) {
  if (Progress == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  *Progress = Configuration;
  if (Configuration == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  return IsOurs(Configuration) ? OwnerOf<BootMaintenance>(This).Route(Configuration, *Progress)
                               : EFI_NOT_FOUND;
}

EFI_STATUS BootMaintenance::Route(ZStringView Configuration, const CHAR16*& Progress) {
  mIsInStepWithBrowser = false;
  ++mCallsSeen;
  // A configuration that turns out to be malformed must leave none of its first elements behind.
  Buffer Submitted = TRY(Buffer::CopyOf(BytesOf(mData.BmmFakeNvData)));
  UINTN Size = Submitted.size();
  TRY(gHiiConfigRoutingProtocol->ConfigToBlock(gHiiConfigRoutingProtocol, Configuration.c_str(),
                                               Submitted.data(), &Size, &Progress));
  CopyBytes(MutableBytesOf(mData.BmmFakeNvData), Submitted);
  DropStaleTicks();

  Submission Changes(mData, mConsoles);
  const EFI_STATUS Status = Changes.Store(mBootOptionMenu, mDriverOptionMenu);
  if (!IsError(Status)) {
    mData.SavedNvData = mData.BmmFakeNvData;
  }
  ReloadOptions();
  UpdateBrowser();
  mHasJustSubmitted = true;
  if (!IsError(Status)) {
    return EFI_SUCCESS;
  }
  Progress = BmmOffsetInConfig(Changes.Group(), Configuration);
  return Status == EFI_OUT_OF_RESOURCES ? Status : EFI_NOT_FOUND;
}

}  // namespace setup
