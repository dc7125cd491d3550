#include "setup_app/file_explorer/file_explorer.h"

#include "firmware/file_guids.h"
#include "hii/static_form.h"
#include "hii/string_package.h"

namespace setup {
namespace {

constexpr EFI_GUID gFileExplorerFormSetGuid = "FE561596-E6BF-41A6-8376-C72B719874D0"_guid;

namespace Msg {
MESSAGE_TABLE;
MESSAGE(Blank, 2, u" ");
MESSAGE(Title, 3, u"File Explorer");
}  // namespace Msg

constexpr auto Strings = StringPackages<EnglishAndFrench, Msg::Table>();
static_assert(Strings.size() == 214);

constexpr FormRegion Page{.Form = 0x1000, .StartLabel = 0x1000};
constexpr EFI_QUESTION_ID FirstEntryQuestion = 0x8000;

// Its class is its own, so that no other menu lists it.
constexpr auto Forms = FormPackage([] {
  using namespace ifr;
  return FormSet({gFileExplorerFormSetGuid, Msg::Title, Msg::Blank, gFileExplorerFormSetGuid},
                 {DefaultStores(), Form(Page.Form, Msg::Title, Region(Page.StartLabel))});
});
static_assert(Forms.size() == 111);

}  // namespace

FileExplorer::FileExplorer() : Menu(this, gFileExplorerFormSetGuid) {}

EFI_STATUS FileExplorer::FileExplorerConstructor() {
  return PublishFormSet(gSetupAppImageGuid, Forms, Strings);
}

Result<std::optional<DevicePath>> FileExplorer::SelectFile(const FileRequest& Request,
                                                           std::optional<ChosenHandler> Handler) {
  Selection Current{.FileType = Request.FileType, .Handler = Handler};
  Current.EntryMenu =
      TRY(Request.RootDirectory ? FeFindFiles(*Request.RootDirectory, Request.FileType) : FeListVolumes());
  TRY(FeUpdateFileExplorePage(Current.EntryMenu));
  const ScopedValue Selecting(mSelection, &Current);
  Ignore(Show());
  return std::move(Current.ChosenPath);
}

EFI_STATUS FileExplorer::Callback(const QuestionEvent& Event) {
  const bool IsPick = Event.Action == EFI_BROWSER_ACTION_CHANGED;
  if (!IsPick && Event.Action != EFI_BROWSER_ACTION_CHANGING) {
    return EFI_UNSUPPORTED;
  }
  if (Event.Value == nullptr || (IsPick && Event.Request == nullptr)) {
    return EFI_INVALID_PARAMETER;
  }
  const UINTN Count = mSelection != nullptr ? mSelection->EntryMenu.size() : 0;
  const std::optional<UINTN> Position = PositionOfQuestion(Event.Question, FirstEntryQuestion, Count);
  if (!Position) {
    return EFI_SUCCESS;
  }
  const FILE_MENU_ENTRY& Entry = mSelection->EntryMenu[*Position];
  if (IsPick) {
    return FeTakeChosenPath(Entry, *Event.Request);
  }
  return Entry.IsDir ? FeEnterDirectory(Entry) : EFI_SUCCESS;
}

EFI_STATUS FileExplorer::FeUpdateFileExplorePage(const FILE_MENU& Entries) {
  mStrings.Restart(HiiHandle());
  return FillRegion(Page, [&](HII_OPCODE_BUFFER& Body) -> EFI_STATUS {
    for (UINTN Position = 0; Position < Entries.size(); ++Position) {
      const StringId Prompt = TRY(mStrings.Add(Entries[Position].DisplayString));
      const IfrQuestion Question = Interactive(NthQuestion(FirstEntryQuestion, Position), Prompt, Msg::Blank);
      if (Entries[Position].IsDir) {
        HiiAppendGotoOpCode(Body, Question, Page.Form);
      } else {
        HiiAppendActionOpCode(Body, Question);
      }
    }
    return EFI_SUCCESS;
  });
}

// After a failure the user is where they were.
EFI_STATUS FileExplorer::FeEnterDirectory(const FILE_MENU_ENTRY& Directory) {
  FILE_MENU Entries = TRY(FeFindFiles(Directory.DeviceHandle, Directory.FileName, mSelection->FileType));
  const EFI_STATUS Status = FeUpdateFileExplorePage(Entries);
  if (IsError(Status)) {
    Ignore(FeUpdateFileExplorePage(mSelection->EntryMenu));
  } else {
    mSelection->EntryMenu = std::move(Entries);
  }
  return Status;
}

EFI_STATUS FileExplorer::FeTakeChosenPath(const FILE_MENU_ENTRY& Entry, EFI_BROWSER_ACTION_REQUEST& Request) {
  mSelection->ChosenPath = TRY(Entry.Path());
  if (!mSelection->Handler || (*mSelection->Handler)(mSelection->ChosenPath->View())) {
    Request = EFI_BROWSER_ACTION_REQUEST_EXIT;
  }
  return EFI_SUCCESS;
}

}  // namespace setup
