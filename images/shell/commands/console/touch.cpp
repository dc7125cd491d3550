// touch: sets the times of files and trees to the present.
#include "base/services.h"
#include "shell/commands/console/commands.h"
#include "shell/commands/file/listing.h"

namespace shell::console {
namespace {

constexpr CHAR8 Page[] = {
#embed "touch.man"
};

using file::FoundFile;
using file::Listing;

constexpr COMMAND_SWITCH Switches[] = {{u"-r"}};

EFI_STATUS TouchOneFile(File Opened, const EFI_TIME& Now) {
  const FileInfo Info = TRY(Opened.Info());
  Info->ModificationTime = Now;
  Info->LastAccessTime = Now;
  TRY(Opened.SetInfo(*Info));
  return Opened.Close();
}

// Touches one file of the tree under Top, and gives what is to follow.
Result<Listing> Visit(const Invocation& Call, const FoundFile& Top, const FoundFile& Found) {
  const auto TreeFailed = [&] { return Call.Fail(SHELL_NOT_FOUND, Msg::CannotOpenFile, Top.Name()); };
  File Opened = OrEmpty(Found.Path.Open(OpenMode::ReadWrite));
  if (Found.IsReadOnly() || (!Opened && &Found != &Top)) {
    return Call.Fail(SHELL_ACCESS_DENIED, Msg::CannotOpenFile, Found.Path.Text());
  }
  if (!Opened) {
    return TreeFailed();
  }
  EFI_TIME Now;
  if (const EFI_STATUS Status = gRT->GetTime(&Now, nullptr); IsError(Status)) {
    return Call.Fail(SHELL_DEVICE_ERROR, Msg::Status, Status);
  }
  if (const EFI_STATUS Status = TouchOneFile(std::move(Opened), Now); IsError(Status)) {
    Call.Complain(Msg::CannotOpenFile, Found.Path.Text());
    return Status == EFI_ACCESS_DENIED ? Failure(Status) : TreeFailed();
  }
  if (!Found.IsDirectory() || !Call.Has(u"-r")) {
    return Listing();
  }
  Result<Listing> Entries = file::ListDirectory(Found.Path);
  return Entries ? std::move(Entries) : TreeFailed();
}

SHELL_STATUS TouchFileTree(Invocation& Call, const FoundFile& Top) {
  return file::WalkTree(Call, Top, [&](const FoundFile& Found) { return Visit(Call, Top, Found); });
}

// Gives the first failure. "." and ".." are passed over, or `touch -r *` would touch the parent's whole tree.
SHELL_STATUS TouchMatches(Invocation& Call, const Listing& Matches) {
  SHELL_STATUS Outcome = SHELL_SUCCESS;
  for (const FoundFile& Top : Matches) {
    if (!Top.IsDot()) {
      Outcome = file::FirstFailure(Outcome, TouchFileTree(Call, Top));
    }
    TRY(Call.CheckBreak());
  }
  return Outcome;
}

SHELL_STATUS TouchCommandHandler(Invocation& Call) {
  SHELL_STATUS Outcome = SHELL_SUCCESS;
  for (const ZStringView Pattern : Call.Arguments()) {
    const Listing Matches = TRY(file::FindMatches(Pattern));
    if (Matches.empty()) {
      return Call.Fail(SHELL_NOT_FOUND, Msg::InvalidArgument, Pattern);
    }
    if (std::ranges::all_of(Matches, &FoundFile::IsDot)) {
      Call.Complain(Msg::FileNotFound, Pattern);
    }
    // A read-only file does not keep the later arguments from being touched, as any other failure does.
    if (Outcome == SHELL_SUCCESS || Outcome == SHELL_ACCESS_DENIED) {
      Outcome = file::FirstFailure(Outcome, TouchMatches(Call, Matches));
    }
    TRY(Call.CheckBreak());
  }
  return Outcome;
}

}  // namespace

constexpr CommandDescription TouchCommand{
    .Name = u"touch",
    .Handler = TouchCommandHandler,
    .Help = {Msg::TouchPage, Page},
    .Switches = Switches,
    .Arguments = AtLeast(1),
};

}  // namespace shell::console
