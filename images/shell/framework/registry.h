// The built-in commands and aliases, and the commands that drivers add. Names compare without case.
#pragma once

#include <optional>

#include "base/services.h"
#include "base/string.h"
#include "hii/message.h"
#include "uefi/hii.h"
#include "uefi/shell.h"

// The constructor and destructor of the command library: the registry, the scripts, the mappings and the
// tracked files.
EntryRoutine ShellCommandLibStart;
DestructorRoutine ShellCommandLibStop;

namespace shell {

struct CommandDescription;
struct CommandSet;

struct REGISTERED_COMMAND {
  ZStringView CommandString;
  const CommandDescription* Description;
  const CommandSet* Set;
  EFI_HII_HANDLE HiiHandle;
};

// An alias and what it stands for; in a script, a loop variable and its value.
struct COMMAND_ALIAS {
  String CommandString;
  String Alias;
};

// Both arguments must be constants. EFI_UNSUPPORTED for a set above the build's support level, and
// EFI_ALREADY_STARTED for a name that is known.
EFI_STATUS ShellCommandAdd(const CommandDescription& Command, const CommandSet& Set,
                           EFI_HII_HANDLE HiiHandle);

// In the order of their names.
std::span<const REGISTERED_COMMAND> ShellCommandList();

// Each profile between two ';'. Empty if there is none.
ZStringView ShellCommandProfiles();

Vector<EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL*> ShellCommandDynamicList();
EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL* ShellCommandFindDynamic(ZStringView Name);

bool ShellCommandIsRegistered(ZStringView Name);
inline bool ShellCommandIsDynamic(ZStringView Name) { return ShellCommandFindDynamic(Name) != nullptr; }
inline bool ShellCommandIsKnown(ZStringView Name) {
  return ShellCommandIsRegistered(Name) || ShellCommandIsDynamic(Name);
}

struct CommandOutcome {
  SHELL_STATUS Status;
  bool AffectsLastError;  // always, for a dynamic command
};

// Runs a command on the words that the parameters protocol holds. EFI_NOT_FOUND for an unknown name.
Result<CommandOutcome> ShellCommandInvoke(ZStringView CommandString);

// The whole help page of a registered command, or else of a dynamic one.
Result<String> ShellCommandHelpText(ZStringView Name);

// Without its extension. Only a registered command has one.
std::optional<ZStringView> ShellCommandManFileName(ZStringView Name);

EFI_STATUS ShellCommandAddAlias(std::u16string_view Command, std::u16string_view Alias);

// In the order of their alias words; of two equal ones, the newer first.
std::span<const COMMAND_ALIAS> ShellCommandAliasList();

// Whether the word is a built-in alias, or the command text of one.
bool ShellCommandIsAlias(ZStringView Word);

}  // namespace shell
