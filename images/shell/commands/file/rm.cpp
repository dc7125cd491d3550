// rm: deletes files and trees.
#include "shell/commands/file/commands.h"
#include "shell/commands/file/deleter.h"

namespace shell::file {
namespace {

constexpr CHAR8 Page[] = {
#embed "rm.man"
};

constexpr COMMAND_SWITCH Switches[] = {{u"-q"}};

// Refuses a root, and a directory at or above the current one: with FS0:\EFI\BOOT current,
// FS0:\EFI cannot be deleted.
Result<bool> RmIsValidTarget(const ResolvedPath& Path) {
  return !Path.IsRoot() && !TRY(Path.ContainsCurrentDirectory());
}

SHELL_STATUS CheckTarget(const Invocation& Call, const ResolvedPath& Path) {
  // The opened file is not used. It is a trial, so that a target that cannot be opened for writing
  // is reported before RmDeleteTree starts on the tree.
  if (const EFI_STATUS Status = StatusOf(Path.Open(OpenMode::ReadWrite)); IsError(Status)) {
    Call.Print(Msg::DeleteCannotOpen, Status);
    return SHELL_ACCESS_DENIED;
  }
  if (!TRY(RmIsValidTarget(Path))) {
    Call.Print(Msg::DeleteInvalidTarget, Path.Text());
    return SHELL_INVALID_PARAMETER;
  }
  return SHELL_SUCCESS;
}

SHELL_STATUS RmCommandHandler(Invocation& Call) {
  SHELL_STATUS Outcome = SHELL_SUCCESS;
  for (const FoundFile& Found : TRY(FindAllMatches(Call, Call.Arguments()))) {
    if (Found.IsDot()) {
      continue;
    }
    if (const SHELL_STATUS Refusal = CheckTarget(Call, Found.Path); Refusal != SHELL_SUCCESS) {
      // A refused target ends the command, and targets deleted before it stay deleted. A failure
      // of RmDeleteTree is merely noted in Outcome, and the loop goes on.
      return FirstFailure(Outcome, Refusal);
    }
    Outcome = FirstFailure(Outcome, RmDeleteTree(Call, Found, Call.Has(u"-q")));
    TRY(Call.CheckBreak());
  }
  return Outcome;
}

}  // namespace

constexpr CommandDescription RmCommand{
    .Name = u"rm",
    .Handler = RmCommandHandler,
    .Help = {Msg::RmPage, Page},
    .Switches = Switches,
    .Arguments = AtLeast(1),
};

}  // namespace shell::file
