// The text editor's commands, and the keys that reach them.
#include "shell/editors/common/files.h"
#include "shell/editors/text/main_editor.h"
#include "shell/editors/text/text_file.h"
#include "shell/framework/file.h"
#include "shell/framework/number.h"
#include "shell/framework/text.h"

namespace shell::editor::text {
namespace {

constexpr UINTN LongestSearch = 40;
constexpr UINTN LongestLineNumber = 6;

constexpr std::u16string_view SearchStringNotFound = u"Search String Not Found";

// Succeeds if the text may be left behind.
EFI_STATUS OfferToSave(MAIN_EDITOR& Main) {
  if (Main.FileBuffer.FileModified && TRY(Main.Confirm(u"File modified. Save (Yes/No/Cancel) ? "))) {
    return FileBufferSave(Main.FileBuffer, Main.FileBuffer.FileName, Main.Status);
  }
  return EFI_SUCCESS;
}

EFI_STATUS MainCommandOpenFile(MAIN_EDITOR& Main) {
  TRY(OfferToSave(Main));
  const Answer Name = TRY(Main.AskNameToOpen());
  const bool IsAcceptable = IsFileNameAcceptable(Name.View());
  if (IsAcceptable && !IsError(Main.Read(Name))) {
    return EFI_SUCCESS;
  }
  Ignore(Main.Read(Main.FileBuffer.FileName, true));
  return IsAcceptable ? EFI_LOAD_ERROR : Main.Status.Report(InvalidFileName);
}

// Succeeds if the text may be saved under the name.
EFI_STATUS CheckNameToSave(MAIN_EDITOR& Main, ZStringView Name) {
  if (!IsFileNameAcceptable(Name)) {
    return Main.Status.Report(InvalidFileName, Cancelled);
  }
  if (SameName(Name, Main.FileBuffer.FileName)) {
    return Main.FileBuffer.ReadOnly ? Main.Status.Report(AccessDenied, Cancelled) : EFI_SUCCESS;
  }
  const Result<ShellFile> Other = ShellLibOpenByName(Name, OpenMode::Read);
  if (!Other) {
    return Other.error() == EFI_NOT_FOUND ? EFI_SUCCESS : Main.Status.Report(u"Open Failed", Cancelled);
  }
  const FileInfo Info = OrEmpty(Other->Info());
  if (!Info) {
    return Main.Status.Report(AccessDenied, Cancelled);
  }
  if ((Info->Attribute & EFI_FILE_READ_ONLY) != 0) {
    return Main.Status.Report(u"Access Denied - Read Only", Cancelled);
  }
  return Main.ConfirmOverwriting();
}

EFI_STATUS MainCommandSaveFile(MAIN_EDITOR& Main) {
  const String Name = TRY(Main.AskNameToSave(Main.FileBuffer.FileName.View()));
  TRY(CheckNameToSave(Main, Name));
  Main.FileBuffer.FileModified = true;
  return FileBufferSave(Main.FileBuffer, Name, Main.Status);
}

EFI_STATUS MainCommandExit(MAIN_EDITOR& Main) {
  TRY(OfferToSave(Main));
  Main.EditorExit = true;
  return EFI_SUCCESS;
}

// An empty answer ends the command.
Result<Answer> AskOrEnd(MAIN_EDITOR& Main, std::u16string_view Prompt, UINTN StringSize) {
  Result<Answer> Typed = Main.Ask(Prompt, StringSize);
  if (Typed && Typed->empty()) {
    return Failure(Cancelled);
  }
  return Typed;
}

Result<Answer> AskSearchString(MAIN_EDITOR& Main) {
  return AskOrEnd(Main, u"Enter Search String: ", LongestSearch);
}

EFI_STATUS ConfirmFindingNext(MAIN_EDITOR& Main) {
  return TRY(Main.Choose(u"Find Next (Yes/No) ?", u"YN")) == u'Y' ? EFI_SUCCESS : Cancelled;
}

EFI_STATUS MainCommandSearch(MAIN_EDITOR& Main) {
  const Answer Search = TRY(AskSearchString(Main));
  for (UINTN Offset = 0; FileBufferFindInLine(Main.FileBuffer, Search.View(), Offset);
       Offset = Search.size()) {
    TRY(ConfirmFindingNext(Main));
  }
  return Main.Status.Report(SearchStringNotFound);
}

EFI_STATUS MainCommandSearchReplace(MAIN_EDITOR& Main) {
  const Answer Search = TRY(AskSearchString(Main));
  const Answer Replace = TRY(Main.Ask(u"Replace With: ", LongestSearch));
  UINTN Offset = 0;
  while (FileBufferFindInLine(Main.FileBuffer, Search.View(), Offset)) {
    const CHAR16 Choice = TRY(Main.Choose(u"Replace (Yes/No/All/Cancel) ?", u"YNAC"));
    if (Choice != u'N' && !Main.MayModify()) {
      return EFI_SUCCESS;
    }
    if (Choice == u'A') {
      return FileBufferReplaceAll(Main.FileBuffer, Search.View(), Replace.View());
    }
    if (Choice == u'Y') {
      TRY(FileBufferReplace(Main.FileBuffer, Replace.View(), Search.size()));
    }
    Offset = Choice == u'Y' ? Replace.size() : Search.size();
    TRY(ConfirmFindingNext(Main));
  }
  return Main.Status.Report(SearchStringNotFound);
}

EFI_STATUS MainCommandGotoLine(MAIN_EDITOR& Main) {
  const Answer Typed = TRY(AskOrEnd(Main, u"Go To Line: ", LongestLineNumber));
  const UINTN Row = ShellLibTextToUintn(Typed.View());
  if (Row == 0 || Row > Main.FileBuffer.NumLines()) {
    return Main.Status.Report(u"No Such Line");
  }
  FileBufferMovePosition(Main.FileBuffer, {Row, 1});
  return EFI_SUCCESS;
}

EFI_STATUS MainCommandCutLine(MAIN_EDITOR& Main) {
  if (!Main.MayModify()) {
    return EFI_SUCCESS;
  }
  Result<EDITOR_LINE> Cut = FileBufferCutLine(Main.FileBuffer);
  if (StatusOf(Cut) == EFI_NOT_FOUND) {
    return Main.Status.Report(u"Nothing to Cut");
  }
  Main.CutLine = TRY(std::move(Cut));
  return EFI_SUCCESS;
}

EFI_STATUS MainCommandPasteLine(MAIN_EDITOR& Main) {
  if (!Main.CutLine) {
    return Main.Status.Report(u"No Line to Paste");
  }
  return Main.MayModify() ? FileBufferPasteLine(Main.FileBuffer, *Main.CutLine) : EFI_SUCCESS;
}

EFI_STATUS MainCommandSwitchFileType(MAIN_EDITOR& Main) {
  if (Main.MayModify()) {
    Main.FileBuffer.FileType = Main.FileBuffer.FileType == FileTypeUnicode ? FileTypeAscii : FileTypeUnicode;
    Main.FileBuffer.FileModified = true;
  }
  return EFI_SUCCESS;
}

EFI_STATUS MainCommandDisplayHelp(MAIN_EDITOR& Main) { return Main.DisplayHelp(); }

template <auto Command>
constexpr EDITOR_MENU_ACTION Action = ActionOf<MAIN_EDITOR, Command>;

constexpr EDITOR_MENU_ITEM MenuItems[] = {
    {Msg::GoToLine, Msg::F1, Action<MainCommandGotoLine>},
    {Msg::SaveFile, Msg::F2, Action<MainCommandSaveFile>},
    {Msg::Exit, Msg::F3, Action<MainCommandExit>},
    {Msg::Search, Msg::F4, Action<MainCommandSearch>},
    {Msg::SearchReplace, Msg::F5, Action<MainCommandSearchReplace>},
    {Msg::CutLine, Msg::F6, Action<MainCommandCutLine>},
    {Msg::PasteLine, Msg::F7, Action<MainCommandPasteLine>},
    {Msg::OpenFile, Msg::F8, Action<MainCommandOpenFile>},
    {Msg::FileType, Msg::F9, Action<MainCommandSwitchFileType>},
    {Msg::FileType, Msg::F11, Action<MainCommandSwitchFileType>},  // reached by F10, whatever its label
};

constexpr ControlKey ControlKeys[] = {
    {u'E', Action<MainCommandDisplayHelp>},    {u'F', Action<MainCommandSearch>},
    {u'G', Action<MainCommandGotoLine>},       {u'K', Action<MainCommandCutLine>},
    {u'O', Action<MainCommandOpenFile>},       {u'Q', Action<MainCommandExit>},
    {u'R', Action<MainCommandSearchReplace>},  {u'S', Action<MainCommandSaveFile>},
    {u'T', Action<MainCommandSwitchFileType>}, {u'U', Action<MainCommandPasteLine>},
};

constexpr StringId HelpLines[] = {
    Msg::EditHelpTitle,         Msg::EditHelpBlank,    Msg::EditHelpHeading,   Msg::EditHelpRule,
    Msg::EditHelpGoToLine,      Msg::EditHelpSaveFile, Msg::EditHelpExit,      Msg::EditHelpSearch,
    Msg::EditHelpSearchReplace, Msg::EditHelpCutLine,  Msg::EditHelpPasteLine, Msg::EditHelpOpenFile,
    Msg::EditHelpFileType,      Msg::EditHelpBlank,    Msg::EditHelpLeave,     Msg::EditHelpBlank,
    Msg::EditHelpBlank,         Msg::EditHelpBlank,    Msg::EditHelpBlank,     Msg::EditHelpBlank,
    Msg::EditHelpBlank,         Msg::EditHelpBlank,    Msg::EditHelpRule,
};

}  // namespace

constexpr EditorMenu MainMenu{MenuItems, ControlKeys, HelpLines};

}  // namespace shell::editor::text
