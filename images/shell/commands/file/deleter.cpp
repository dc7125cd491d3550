#include "shell/commands/file/deleter.h"

#include "shell/commands/file/messages.h"

namespace shell::file {
namespace {

// One that cannot be read counts as not empty.
bool RmIsDirectoryEmpty(const Result<Listing>& Entries) {
  return Entries && std::ranges::all_of(*Entries, &FoundFile::IsDot);
}

// Gives what has to go before this can.
Result<Listing> Approach(Invocation& Call, const FoundFile& Found, bool Quiet) {
  if (Found.IsReadOnly()) {
    Call.Print(Msg::IsReadOnly, u"rm", Found.Path.Text());
    return Failure(EFI_ACCESS_DENIED);
  }
  if (!Found.IsDirectory()) {
    return Listing();
  }
  Result<Listing> Entries = ListDirectory(Found.Path);
  if (!Quiet && !RmIsDirectoryEmpty(Entries)) {
    Call.Print(Msg::AskRemoveTree, Found.Path.Text());
    if (Call.Ask(PromptYesNo).value_or(AnswerNo) != AnswerYes) {
      return Failure(EFI_ABORTED);
    }
  }
  if (!Entries) {
    return Failure(EFI_DEVICE_ERROR);
  }
  return Entries;
}

SHELL_STATUS DeleteOne(const Invocation& Call, const FoundFile& Found, bool Quiet) {
  File Opened = TRY(Found.Path.Open(OpenMode::ReadWrite));
  if (!Quiet) {
    Call.Print(Msg::Deleting, Found.Path.Text());
  }
  // A file that stays gives only a warning.
  if (const EFI_STATUS Status = Opened.Delete(); Status != EFI_SUCCESS) {
    Call.Print(Msg::DeleteFailed, Status);
    return SHELL_ACCESS_DENIED;
  }
  if (!Quiet) {
    Call.Print(Msg::Deleted);
  }
  return SHELL_SUCCESS;
}

}  // namespace

SHELL_STATUS RmDeleteTree(Invocation& Call, const FoundFile& Top, bool Quiet) {
  return WalkTree(
      Call, Top, [&](const FoundFile& Found) { return Approach(Call, Found, Quiet); },
      [&](const FoundFile& Found) { return DeleteOne(Call, Found, Quiet); });
}

}  // namespace shell::file
