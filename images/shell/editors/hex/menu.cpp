// The hex editor's commands, and the keys that reach them.
#include "shell/editors/common/files.h"
#include "shell/editors/hex/main_editor.h"
#include "shell/framework/number.h"
#include "shell/framework/text.h"

namespace shell::editor::hex {
namespace {

constexpr UINTN DigitsOf32Bits = 8;
constexpr UINTN DigitsOf64Bits = 16;

Result<UINT64> HexValueOf(const Answer& Typed) {
  return ShellLibTextToUint64(Typed.View(), {.ForceHex = true});
}

// Asks until it gets a number that is at least Least.
Result<UINT64> AskNumber(HEX_MAIN_EDITOR& Main, std::u16string_view Prompt, UINTN Digits, UINT64 Least = 0) {
  while (true) {
    const Result<UINT64> Number = HexValueOf(TRY(Main.AskUntilAnswered(Prompt, Digits)));
    if (Number && *Number >= Least) {
      return Number;
    }
  }
}

EFI_STATUS HMainCommandDisplayHelp(HEX_MAIN_EDITOR& Main) { return Main.DisplayHelp(); }

EFI_STATUS HMainCommandGoToOffset(HEX_MAIN_EDITOR& Main) {
  const Result<UINT64> Offset = HexValueOf(TRY(Main.AskUntilAnswered(u"Go To Offset: ", DigitsOf32Bits)));
  if (!Offset || *Offset >= Main.BufferImage.Bytes.size()) {
    return Main.Status.Report(u"Invalid Offset");
  }
  HBufferImageMovePosition(Main.BufferImage, *Offset);
  return EFI_SUCCESS;
}

// Succeeds if the bytes may be saved under the name.
EFI_STATUS CheckNameToSave(HEX_MAIN_EDITOR& Main, ZStringView Name) {
  if (!IsFileNameAcceptable(Name)) {
    return Main.Status.Report(InvalidFileName, Cancelled);
  }
  if (SameName(Name, Main.Origin.Name)) {
    return Main.Origin.ReadOnly ? Main.Status.Report(AccessDenied, Cancelled) : EFI_SUCCESS;
  }
  // A file that merely fails to open may still be there, and must not be replaced unasked.
  const Result<FileInfo> Other = InfoOfFile(Name);
  if (StatusOf(Other) == EFI_NOT_FOUND) {
    return EFI_SUCCESS;
  }
  if (!Other || ((*Other)->Attribute & EFI_FILE_READ_ONLY) != 0) {
    return Main.Status.Report(AccessDenied, Cancelled);
  }
  return Main.ConfirmOverwriting();
}

EFI_STATUS BufferSave(HEX_MAIN_EDITOR& Main) {
  if (Main.Origin.IsFile()) {
    const String Name = TRY(Main.AskNameToSave(Main.Origin.Name.View()));
    TRY(CheckNameToSave(Main, Name));
    return Main.HFileImageSave(Name);
  }
  if (Main.BufferImage.Modified &&
      TRY(Main.Confirm(u"Dangerous to save disk/mem buffer. Save (Yes/No/Cancel) ? "))) {
    return Main.SaveToDevice(u"BufferSave: Problems Writing");
  }
  return EFI_SUCCESS;
}

// Succeeds if the bytes may be left behind.
EFI_STATUS OfferToSave(HEX_MAIN_EDITOR& Main) {
  if (Main.BufferImage.Modified && TRY(Main.Confirm(u"Buffer modified. Save (Yes/No/Cancel) ? "))) {
    return Main.Origin.IsFile() ? Main.HFileImageSave(Main.Origin.Name)
                                : Main.SaveToDevice(DiskErrorTryAgain);
  }
  return EFI_SUCCESS;
}

EFI_STATUS HMainCommandExit(HEX_MAIN_EDITOR& Main) {
  TRY(OfferToSave(Main));
  Main.EditorExit = true;
  return EFI_SUCCESS;
}

EFI_STATUS HMainCommandSelectStart(HEX_MAIN_EDITOR& Main) {
  HEX_BUFFER_IMAGE& Image = Main.BufferImage;
  if (Image.IsAtEnd() || (Image.SelectEnd != 0 && Image.Position + 1 > Image.SelectEnd)) {
    return Main.Status.Report(u"Invalid Block Start");
  }
  Image.SelectStart = Image.Position + 1;
  return EFI_SUCCESS;
}

EFI_STATUS HMainCommandSelectEnd(HEX_MAIN_EDITOR& Main) {
  HEX_BUFFER_IMAGE& Image = Main.BufferImage;
  if (Image.IsAtEnd() || Image.Position + 1 < Image.SelectStart) {
    return Main.Status.Report(u"Invalid Block End");
  }
  Image.SelectEnd = Image.Position + 1;
  return EFI_SUCCESS;
}

EFI_STATUS HMainCommandCut(HEX_MAIN_EDITOR& Main) {
  Result<Buffer> Cut = HBufferImageCutSelection(Main.BufferImage);
  if (StatusOf(Cut) == EFI_LOAD_ERROR) {
    return Main.Status.Report(u"No Block is Selected");
  }
  Main.ClipBoard = TRY(std::move(Cut));
  return EFI_SUCCESS;
}

EFI_STATUS HMainCommandPaste(HEX_MAIN_EDITOR& Main) {
  return Main.ClipBoard.empty() ? Main.Status.Report(u"Nothing to Paste")
                                : HBufferImageInsertBytes(Main.BufferImage, Main.ClipBoard);
}

// The end of an open command that opened nothing.
EFI_STATUS Restore(HEX_MAIN_EDITOR& Main, EFI_STATUS Outcome) {
  Ignore(Main.ReadAgain());
  return Outcome;
}

EFI_STATUS HMainCommandOpenFile(HEX_MAIN_EDITOR& Main) {
  TRY(OfferToSave(Main));
  const Result<Answer> Name = Main.AskNameToOpen();
  if (!Name) {
    return Main.ReadAgain();
  }
  if (!IsFileNameAcceptable(Name->View())) {
    return Restore(Main, Main.Status.Report(InvalidFileName));
  }
  Source Wanted{.BufferType = FileTypeFileBuffer};
  TRY(Wanted.Name.Assign(Name->View()));
  return IsError(Main.HBufferImageRead(std::move(Wanted))) ? Restore(Main, EFI_LOAD_ERROR) : EFI_SUCCESS;
}

EFI_STATUS HMainCommandOpenDisk(HEX_MAIN_EDITOR& Main) {
  TRY(OfferToSave(Main));
  const Answer Device = TRY(Main.AskUntilAnswered(u"Block Device to Open: ", LongestAnswer));
  Source Wanted{.BufferType = FileTypeDiskBuffer};
  TRY(Wanted.Name.Assign(Device.View()));
  Wanted.Offset = TRY(AskNumber(Main, u"First Block No.: ", DigitsOf64Bits));
  Wanted.Size = TRY(AskNumber(Main, u"Number of Blocks: ", DigitsOf32Bits, 1));
  return IsError(Main.HBufferImageRead(std::move(Wanted))) ? Restore(Main, EFI_NOT_FOUND) : EFI_SUCCESS;
}

EFI_STATUS HMainCommandOpenMemory(HEX_MAIN_EDITOR& Main) {
  TRY(OfferToSave(Main));
  Source Wanted{.BufferType = FileTypeMemBuffer};
  Wanted.Offset = TRY(AskNumber(Main, u"Starting Offset: ", DigitsOf32Bits));
  Wanted.Size = TRY(AskNumber(Main, u"Buffer Size: ", DigitsOf32Bits, 1));
  if (Wanted.Offset + Wanted.Size - 1 > UINT32_MAX) {
    return Main.Status.Report(u"Invalid parameter", EFI_LOAD_ERROR);
  }
  if (IsError(Main.HBufferImageRead(std::move(Wanted)))) {
    return Restore(Main, Main.Status.Report(u"Read Device Error!", EFI_NOT_FOUND));
  }
  return EFI_SUCCESS;
}

template <auto Command>
constexpr EDITOR_MENU_ACTION Action = ActionOf<HEX_MAIN_EDITOR, Command>;

constexpr EDITOR_MENU_ITEM MenuItems[] = {
    {Msg::HexGoToOffset, Msg::F1, Action<HMainCommandGoToOffset>},
    {Msg::HexSaveBuffer, Msg::F2, Action<BufferSave>},
    {Msg::Exit, Msg::F3, Action<HMainCommandExit>},
    {Msg::HexSelectStart, Msg::F4, Action<HMainCommandSelectStart>},
    {Msg::HexSelectEnd, Msg::F5, Action<HMainCommandSelectEnd>},
    {Msg::HexCut, Msg::F6, Action<HMainCommandCut>},
    {Msg::HexPaste, Msg::F7, Action<HMainCommandPaste>},
    {Msg::HexOpenFile, Msg::F8, Action<HMainCommandOpenFile>},
    {Msg::HexOpenDisk, Msg::F9, Action<HMainCommandOpenDisk>},
    {Msg::HexOpenMemory, Msg::F10, Action<HMainCommandOpenMemory>},
};

// Ctrl-I is also Tab, and Ctrl-M is Enter.
constexpr ControlKey ControlKeys[] = {
    {u'D', Action<HMainCommandSelectEnd>},   {u'E', Action<HMainCommandDisplayHelp>},
    {u'G', Action<HMainCommandGoToOffset>},  {u'I', Action<HMainCommandOpenDisk>},
    {u'M', Action<HMainCommandOpenMemory>},  {u'O', Action<HMainCommandOpenFile>},
    {u'Q', Action<HMainCommandExit>},        {u'S', Action<BufferSave>},
    {u'T', Action<HMainCommandSelectStart>}, {u'V', Action<HMainCommandPaste>},
    {u'X', Action<HMainCommandCut>},
};

constexpr StringId HelpLines[] = {
    Msg::HexHelpTitle,      Msg::HexHelpBlank,      Msg::HexHelpHeading, Msg::HexHelpRule,
    Msg::HexHelpGoToOffset, Msg::HexHelpSaveBuffer, Msg::HexHelpExit,    Msg::HexHelpSelectStart,
    Msg::HexHelpSelectEnd,  Msg::HexHelpCut,        Msg::HexHelpPaste,   Msg::HexHelpOpenFile,
    Msg::HexHelpOpenDisk,   Msg::HexHelpOpenMemory, Msg::HexHelpBlank,   Msg::HexHelpLeave,
    Msg::HexHelpBlank,      Msg::HexHelpBlank,      Msg::HexHelpBlank,   Msg::HexHelpBlank,
    Msg::HexHelpBlank,      Msg::HexHelpBlank,      Msg::HexHelpRule,
};

}  // namespace

constexpr EditorMenu MainMenu{MenuItems, ControlKeys, HelpLines};

}  // namespace shell::editor::hex
