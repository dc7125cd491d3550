// attrib: shows, sets and clears the attributes of files.
#include "shell/commands/file/commands.h"
#include "shell/commands/file/listing.h"

namespace shell::file {
namespace {

constexpr CHAR8 Page[] = {
#embed "attrib.man"
};

// Each attribute has two: the one that clears it, then the one that sets it.
constexpr COMMAND_SWITCH Switches[] = {{u"-a"}, {u"+a"}, {u"-s"}, {u"+s"},
                                       {u"-h"}, {u"+h"}, {u"-r"}, {u"+r"}};
constexpr UINT8 SwitchedBits[] = {EFI_FILE_ARCHIVE, EFI_FILE_SYSTEM, EFI_FILE_HIDDEN, EFI_FILE_READ_ONLY};

struct Change {
  UINT64 Remove = 0;
  UINT64 Add = 0;

  bool empty() const { return (Remove | Add) == 0; }
};

Change ReadChange(const Invocation& Call) {
  Change Wanted;
  for (UINTN Index = 0; Index < std::size(SwitchedBits); ++Index) {
    Wanted.Remove |= Call.Has(Switches[2 * Index].Name) ? SwitchedBits[Index] : 0;
    Wanted.Add |= Call.Has(Switches[2 * Index + 1].Name) ? SwitchedBits[Index] : 0;
  }
  return Wanted;
}

void Show(const Invocation& Call, const FoundFile& Found) {
  const auto Mark = [&](UINT64 Bit, CHAR16 Letter) { return Found.Has(Bit) ? Letter : u' '; };
  Call.Print(Msg::Attributes, Mark(EFI_FILE_DIRECTORY, u'D'), Mark(EFI_FILE_ARCHIVE, u'A'),
             Mark(EFI_FILE_SYSTEM, u'S'), Mark(EFI_FILE_HIDDEN, u'H'), Mark(EFI_FILE_READ_ONLY, u'R'),
             Found.Name());
}

EFI_STATUS Store(FileView Opened, Change Wanted) {
  const FileInfo Info = TRY(Opened.Info());

  // A file system may refuse any other change while the file is read-only.
  if ((Wanted.Remove & EFI_FILE_READ_ONLY) != 0) {
    Info->Attribute &= ~EFI_FILE_READ_ONLY;
    TRY(Opened.SetInfo(*Info));
  }
  Info->Attribute = (Info->Attribute & ~Wanted.Remove) | Wanted.Add;
  return Opened.SetInfo(*Info);
}

SHELL_STATUS Modify(const Invocation& Call, const FoundFile& Found, Change Wanted, ZStringView Typed) {
  File Opened = OrEmpty(Found.Path.Open(OpenMode::Read));
  if (!Opened || IsError(Store(Opened, Wanted))) {
    return Call.Fail(SHELL_ACCESS_DENIED, Msg::FileAccessError, Typed);
  }
  return IsError(Opened.Close()) ? Call.Fail(SHELL_NOT_FOUND, Msg::CannotCloseFile, Typed) : SHELL_SUCCESS;
}

// Gives the last failure.
SHELL_STATUS ShowOrModify(Invocation& Call, std::span<const ZStringView> Patterns, Change Wanted) {
  SHELL_STATUS Outcome = SHELL_SUCCESS;
  for (const ZStringView Pattern : Patterns) {
    const Listing Matches = TRY(FindMatches(Pattern));
    if (Matches.empty()) {
      Outcome = Call.Fail(SHELL_NOT_FOUND, Msg::CannotOpenFile, Pattern);
    }
    for (const FoundFile& Found : Matches) {
      if (Wanted.empty()) {
        Show(Call, Found);
      } else if (!Found.IsDot()) {
        Outcome = FirstFailure(Modify(Call, Found, Wanted, Pattern), Outcome);
      }
      TRY(Call.CheckBreak());
    }
  }
  return Outcome;
}

SHELL_STATUS AttribCommandHandler(Invocation& Call) {
  const Change Wanted = ReadChange(Call);
  if ((Wanted.Add & Wanted.Remove) != 0) {
    return Call.Refuse(Msg::ParametersConflict);
  }
  if (Wanted.empty() && Call.Arguments().empty()) {
    const ZStringView Everything[] = {u"*"};
    return ShowOrModify(Call, Everything, Wanted);
  }
  TRY(Call.Expect(AtLeast(1)));
  return ShowOrModify(Call, Call.Arguments(), Wanted);
}

}  // namespace

constexpr CommandDescription AttribCommand{
    .Name = u"attrib",
    .Handler = AttribCommandHandler,
    .Help = {Msg::AttribPage, Page},
    .Switches = Switches,
};

}  // namespace shell::file
