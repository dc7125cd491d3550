// An application that knows the shell only by its two protocols. Its first argument says what to do.
#include "base/protocol.h"
#include "base/text.h"
#include "base/text_builder.h"
#include "uefi/console.h"
#include "uefi/shell.h"

namespace {

class Sample {
public:
  Sample(EFI_SHELL_PROTOCOL& Shell, EFI_SHELL_PARAMETERS_PROTOCOL& Parameters)
      : mShell(Shell), mParameters(Parameters) {}

  // An index past the end gives an empty text, so a verb can run with arguments left out, and a
  // call without a verb matches no row of the table.
  ZStringView Argument(UINTN Index) const { return Index < mParameters.Argc ? mParameters.Argv[Index] : u""; }

  EFI_STATUS Args() {
    for (UINTN Index = 0; Index < mParameters.Argc; ++Index) {
      TRY(Print(mParameters.StdOut, u"[%s]", {Argument(Index)}));
    }
    return Print(mParameters.StdOut, u"\n", {});
  }

  // The argument is read as hexadecimal, so on a 64-bit platform 8000000000000002 makes the image
  // return EFI_INVALID_PARAMETER.
  EFI_STATUS Exit() { return EFI_STATUS{HexStrToUint64(Argument(2))}; }

  EFI_STATUS Both() {
    TRY(Print(mParameters.StdOut, u"out\n", {}));
    TRY(Print(mParameters.StdErr, u"err\n", {}));
    // Print's formatter puts a carriage return before a bare line feed, but OutputString takes its
    // text as it is, so both characters are spelled out here.
    TRY(gST->ConOut->OutputString(gST->ConOut, u"conout\r\n"));
    return gST->StdErr->OutputString(gST->StdErr, u"conerr\r\n");
  }

  // The bytes of one read of standard input.
  EFI_STATUS Dump() {
    std::array<UINT8, 64> Bytes{};
    // Size goes in as the room in bytes and comes back as the count that was read. At the end of
    // the input it is 0, and just the line end is printed.
    UINTN Size = Bytes.size();
    TRY(mShell.ReadFile(mParameters.StdIn, &Size, Bytes.data()));
    for (const UINT8 Byte : std::span(Bytes).first(Size)) {
      TRY(Print(mParameters.StdOut, u"%02x", {Byte}));
    }
    return Print(mParameters.StdOut, u"\n", {});
  }

  // At most this many keys of the system table's console.
  EFI_STATUS Keys() {
    EFI_INPUT_KEY Key{};
    // Left counts polls, not keys, because ReadKeyStroke returns at once when no key is waiting.
    // With 3 polls and one key pending, one character is printed and the loop still ends.
    for (UINTN Left = DecimalStrToUintn(Argument(2)); Left != 0; --Left) {
      if (!IsError(gST->ConIn->ReadKeyStroke(gST->ConIn, &Key))) {
        TRY(Print(mParameters.StdOut, u"%c", {Key.UnicodeChar}));
      }
    }
    return Print(mParameters.StdOut, u"\n", {});
  }

  // The arguments behind the line, if there are any, are its whole environment.
  EFI_STATUS Execute() {
    Vector<const CHAR16*> Environment;
    for (UINTN Index = 3; Index < mParameters.Argc; ++Index) {
      TRY(Environment.Append(mParameters.Argv[Index]));
    }
    // The list has to end in a null pointer. Without extra arguments nothing is added, since a
    // list of the terminator alone would mean an empty environment.
    if (!Environment.empty()) {
      TRY(Environment.Append(nullptr));
    }
    // Status tells whether the line could be run, Code what it returned. Code needs %lx, because
    // plain %x keeps 32 bits and would drop the error bit at the top.
    EFI_STATUS Code = EFI_SUCCESS;
    const EFI_STATUS Status = mShell.Execute(&gImageHandle, Argument(2).c_str(), Environment.data(), &Code);
    return Print(mParameters.StdOut, u"%r, %lx\n", {Status, Code});
  }

  EFI_STATUS Help() {
    CHAR16* Text = nullptr;
    const CHAR16* Sections = mParameters.Argc > 3 ? mParameters.Argv[3] : nullptr;
    TRY(mShell.GetHelpText(Argument(2).c_str(), Sections, &Text));
    return Print(mParameters.StdOut, u"%s", {String::Adopt(Text)});
  }

  // The shell takes the command first and the alias second, so "alias ll ls" makes ll stand for
  // ls. An older alias is replaced, and the new one is volatile.
  EFI_STATUS Alias() { return mShell.SetAlias(Argument(3).c_str(), Argument(2).c_str(), true, true); }

  // Writes the current directory into a file, and finds the file again by a pattern.
  EFI_STATUS Note() {
    SHELL_FILE_HANDLE Handle = nullptr;
    TRY(mShell.CreateFile(u"note.txt", 0, &Handle));
    // The result is kept until the handle is closed, so that a failed write does not leave the
    // file open.
    const EFI_STATUS Status = Print(Handle, u"%s", {mShell.GetCurDir(nullptr)});
    TRY(mShell.CloseFile(Handle));
    TRY(Status);
    EFI_SHELL_FILE_INFO* List = nullptr;
    TRY(mShell.FindFiles(u"fs0:\\no?e.*", &List));
    // List is only the head; the first match hangs behind it. The cast from link to entry relies
    // on Link being the first member.
    const auto& First = *reinterpret_cast<EFI_SHELL_FILE_INFO*>(List->Link.ForwardLink);
    // A failed print is ignored so that the list is still freed.
    Ignore(Print(mParameters.StdOut, u"%s %d\n", {First.FileName, First.Info->FileSize}));
    TRY(mShell.FreeFileList(&List));
    return mShell.SetEnv(u"noted", u"yes", true);
  }

private:
  EFI_STATUS Print(SHELL_FILE_HANDLE Target, std::u16string_view Format, FormatArgs Arguments) const {
    const String Text = TRY(AppendFormatToPoolStringV({}, Format, Arguments));
    UINTN Size = BytesOf(Text).size();
    return mShell.WriteFile(Target, &Size, Text.c_str());
  }

  EFI_SHELL_PROTOCOL& mShell;
  EFI_SHELL_PARAMETERS_PROTOCOL& mParameters;
};

struct Verb {
  std::u16string_view Name;
  EFI_STATUS (Sample::*Act)();
};

constexpr Verb Verbs[] = {
    {u"args", &Sample::Args}, {u"exit", &Sample::Exit},   {u"both", &Sample::Both},
    {u"dump", &Sample::Dump}, {u"keys", &Sample::Keys},   {u"execute", &Sample::Execute},
    {u"help", &Sample::Help}, {u"alias", &Sample::Alias}, {u"note", &Sample::Note},
};

}  // namespace

EFI_STATUS ShellSampleEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE*) {
  auto* Shell = TRY(LocateProtocol<EFI_SHELL_PROTOCOL>());
  Sample Program(*Shell, *TRY(ProtocolOn<EFI_SHELL_PARAMETERS_PROTOCOL>(ImageHandle)));
  // Names are compared exactly, case included, and a verb without a row ends in
  // EFI_INVALID_PARAMETER.
  const Verb* Wanted = FindIf(Verbs, [&](const Verb& Row) { return Row.Name == Program.Argument(1); });
  return Wanted == nullptr ? EFI_INVALID_PARAMETER : (Program.*Wanted->Act)();
}
