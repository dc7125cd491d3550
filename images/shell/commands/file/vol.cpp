// vol: shows a volume's label and size, and changes the label.
#include "shell/commands/file/commands.h"
#include "shell/framework/file.h"
#include "shell/framework/session.h"

namespace shell::file {
namespace {

constexpr CHAR8 Page[] = {
#embed "vol.man"
};

constexpr COMMAND_SWITCH Switches[] = {{u"-d"}, {u"-n", ArgSwitchValue}};

constexpr UINTN LongestLabel = 11;
constexpr std::u16string_view ForbiddenInLabel = u"%^*+=[]|:;\"<>?/ ";

// Nothing if the label is to stay, and an empty one if it is to go.
Result<std::optional<ZStringView>> ReadNewLabel(const Invocation& Call) {
  if (!Call.Has(u"-n")) {
    // The empty label is wrapped in an optional that has a value. Callers must test for the value
    // and not for emptiness, or -d would change nothing.
    return Call.Has(u"-d") ? std::optional(ZStringView()) : std::nullopt;
  }
  if (Call.Has(u"-d")) {
    return Call.Refuse(Msg::FlagsConflict, u"-d", u"-n");
  }
  const std::optional<ZStringView> Label = Call.Value(u"-n");
  if (!Label) {
    return Call.Refuse(Msg::MissingFlagValue, u"-n");
  }
  // Counts characters without the terminator, so a label of 11 passes and one of 12 is refused.
  if (Label->size() > LongestLabel) {
    return Call.Refuse(Msg::BadFlagValue, *Label, u"-n");
  }
  if (Label->find_first_of(ForbiddenInLabel) != Label->npos) {
    return Call.Refuse(Msg::InvalidArgument, *Label);
  }
  return Label;
}

EFI_STATUS SetLabel(FileView Root, ZStringView Label) {
  // The fixed part of the record ends where the label begins. The label "DATA" adds 10 bytes: four
  // characters and the terminator, at two bytes each.
  const UINTN Size = SIZE_OF_EFI_FILE_SYSTEM_INFO + Label.BytesWithTerminator().size();
  const auto Info = TRY(NewRecord<EFI_FILE_SYSTEM_INFO>(Size));
  // Copies the fixed fields of the current record and stops before the old label, which may be
  // longer than the new one.
  CopyMem(Info.get(), TRY(Root.VolumeInfo()).get(), SIZE_OF_EFI_FILE_SYSTEM_INFO);
  // The terminator is not copied, so the end of the label depends on NewRecord's memory being zero
  // there.
  std::ranges::copy(Label, &Info->VolumeLabel[0]);
  // The copied Size belongs to the old label, so it has to be replaced after the copy.
  Info->Size = Size;
  return Root.Handle()->SetInfo(Root.Handle(), &EFI_FILE_SYSTEM_INFO::Guid, Size, Info.get());
}

SHELL_STATUS VolShowOrSetLabel(const Invocation& Call, ZStringView RootPath,
                               std::optional<ZStringView> NewLabel) {
  // Write access is asked for when the label is to change, so that a read-only volume can still be
  // shown.
  const ShellFile Root =
      OrEmpty(ShellLibOpenByName(RootPath, NewLabel ? OpenMode::ReadWrite : OpenMode::Read));
  if (!Root) {
    return Call.Fail(SHELL_ACCESS_DENIED, Msg::CannotOpenFile, RootPath);
  }
  SHELL_STATUS Outcome = SHELL_SUCCESS;
  // A failed change is reported but does not end the function: the volume is still shown, and
  // Outcome carries the failure to the end.
  if (const EFI_STATUS Status = NewLabel ? SetLabel(Root, *NewLabel) : EFI_SUCCESS; IsError(Status)) {
    Outcome = Status == EFI_OUT_OF_RESOURCES ? Call.Fail(SHELL_OUT_OF_RESOURCES, Msg::AllocationFailed)
                                             : Call.Fail(SHELL_ACCESS_DENIED, Msg::FileAccessError, RootPath);
  }
  // Read after the change, so the line shows the label that the volume now has.
  const auto Info = OrEmpty(Root.VolumeInfo());
  if (!Info) {
    // If the change has already failed, its status is kept and no second message is printed.
    return Outcome != SHELL_SUCCESS ? Outcome
                                    : Call.Fail(SHELL_ACCESS_DENIED, Msg::FileAccessError, RootPath);
  }
  Call.PrintAt(StartOfCursorRow(), Msg::Volume, ZStringView(Info->VolumeLabel), Info->ReadOnly ? u"r" : u"rw",
               Info->VolumeSize, Info->FreeSpace, Info->BlockSize);
  return Outcome;
}

SHELL_STATUS VolCommandHandler(Invocation& Call) {
  const std::optional<ZStringView> Place = Call.Arguments().empty() ? ShellLibCurrentDir() : Call.Argument(0);
  if (!Place) {
    return Call.Fail(SHELL_NOT_FOUND, Msg::NoCurrentDirectory);
  }
  // Keeps what stands before the first colon or backslash: FS0:\EFI, FS0: and FS0 all become
  // FS0:\.
  const String RootPath = TRY(String::Join({Place->substr(0, Place->find_first_of(u":\\")), u":\\"}));
  // The label is read before the call is made, so wrong switches are refused before the volume is
  // opened.
  return VolShowOrSetLabel(Call, RootPath, TRY(ReadNewLabel(Call)));
}

}  // namespace

constexpr CommandDescription VolCommand{
    .Name = u"vol",
    .Handler = VolCommandHandler,
    .Help = {Msg::VolPage, Page},
    .Switches = Switches,
    .Arguments = AtMost(1),
};

}  // namespace shell::file
