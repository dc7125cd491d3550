#include "shell/framework/registry.h"

#include "base/assert.h"
#include "base/protocol.h"
#include "hii/strings.h"
#include "shell/framework/binding.h"
#include "shell/framework/command_set.h"
#include "shell/framework/mappings.h"
#include "shell/framework/script.h"
#include "shell/framework/shortage.h"
#include "shell/framework/text.h"
#include "shell/framework/tracked_files.h"

namespace shell {
namespace {

constinit Vector<REGISTERED_COMMAND> gRegisteredCommands;
constinit Vector<COMMAND_ALIAS> gAliases;
constinit String gProfileList;

// Where an entry with this key belongs in a sorted list: before any with an equal key.
template <typename Entry, typename Key>
UINTN PlaceOf(const Vector<Entry>& List, Key Entry::* Member, ZStringView Name) {
  const auto Precedes = [&](const Entry& Listed) {
    return CompareStringsIgnoreCase(Listed.*Member, Name) < 0;
  };
  return std::ranges::partition_point(List, Precedes) - List.begin();
}

// A line asks for its command three times on its way, by the same name, and a script's loop runs a few
// commands by turns; the list only grows at start.
constinit std::array<const REGISTERED_COMMAND*, 8> gRecentlyFound{};
constinit UINTN gNextToForget = 0;
constinit const REGISTERED_COMMAND* gLastFound = nullptr;

void ForgetFound() {
  gRecentlyFound.fill(nullptr);
  gNextToForget = 0;
  gLastFound = nullptr;
}

const REGISTERED_COMMAND* FindRegistered(ZStringView Name) {
  if (gLastFound != nullptr && gLastFound->CommandString == Name) {
    return gLastFound;
  }
  for (const REGISTERED_COMMAND* Found : gRecentlyFound) {
    if (Found != nullptr && Found->CommandString == Name) {
      gLastFound = Found;
      return Found;
    }
  }
  // Most names are typed as they are listed, and those are found without the firmware's slow collation.
  const auto* Exact =
      std::ranges::partition_point(gRegisteredCommands, [&](const REGISTERED_COMMAND& Listed) {
        return std::u16string_view(Listed.CommandString) < std::u16string_view(Name);
      });
  if (Exact != gRegisteredCommands.end() && Exact->CommandString == Name) {
    gRecentlyFound[gNextToForget++ % gRecentlyFound.size()] = Exact;
    gLastFound = Exact;
    return Exact;
  }
  const UINTN Place = PlaceOf(gRegisteredCommands, &REGISTERED_COMMAND::CommandString, Name);
  const bool Found =
      Place < gRegisteredCommands.size() && SameName(gRegisteredCommands[Place].CommandString, Name);
  return Found ? &gRegisteredCommands[Place] : nullptr;
}

EFI_STATUS AddProfile(ZStringView Profile) {
  if (!gProfileList.View().contains(Profile)) {
    gProfileList = TRY(String::Join({gProfileList.empty() ? u";" : gProfileList.View(), Profile, u";"}));
  }
  return EFI_SUCCESS;
}

SHELL_STATUS RunRegistered(const REGISTERED_COMMAND& Command) {
  ASSERT_EFI_ERROR(ShellLibRebind());
  Invocation Call(*Command.Description, Command.Set->Common, Command.HiiHandle);
  if (Command.Description->ParseFirst) {
    TRY(Call.Parse());
  }
  const bool OuterShortage = ExchangeNotedShortage(false);
  const SHELL_STATUS Status = Command.Description->Handler(Call);
  return ExchangeNotedShortage(OuterShortage) && Status == SHELL_SUCCESS ? SHELL_OUT_OF_RESOURCES : Status;
}

Result<String> ShellCommandRegisteredHelp(ZStringView Name) {
  const REGISTERED_COMMAND* Command = FindRegistered(Name);
  if (Command == nullptr || !Command->Set->HasHelp) {
    return Failure(EFI_NOT_FOUND);
  }
  return HiiFetchString(Command->HiiHandle, Command->Description->Help.Id);
}

Result<String> ShellCommandDynamicHelp(ZStringView Name) {
  EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL* Command = ShellCommandFindDynamic(Name);
  CHAR16* Page =
      Command == nullptr || Command->GetHelp == nullptr ? nullptr : Command->GetHelp(Command, "en");
  if (Page == nullptr) {
    return Failure(EFI_NOT_FOUND);
  }
  return String::Adopt(Page);
}

}  // namespace

EFI_STATUS ShellCommandAdd(const CommandDescription& Command, const CommandSet& Set,
                           EFI_HII_HANDLE HiiHandle) {
  if (Set.SupportLevel > PcdShellSupportLevel) {
    return EFI_UNSUPPORTED;
  }
  if (ShellCommandIsKnown(Command.Name)) {
    return EFI_ALREADY_STARTED;
  }
  TRY(AddProfile(Set.Profile));
  ForgetFound();  // the entries after the new one move
  return gRegisteredCommands.Insert(
      PlaceOf(gRegisteredCommands, &REGISTERED_COMMAND::CommandString, Command.Name),
      {Command.Name, &Command, &Set, HiiHandle});
}

std::span<const REGISTERED_COMMAND> ShellCommandList() { return gRegisteredCommands; }

ZStringView ShellCommandProfiles() { return gProfileList; }

Vector<EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL*> ShellCommandDynamicList() {
  Vector<EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL*> Commands;
  for (const EFI_HANDLE Handle : OrEmpty(HandlesWith<EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL>())) {
    if (auto* Command = OrEmpty(ProtocolOn<EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL>(Handle))) {
      Ignore(Commands.Append(Command));
    }
  }
  return Commands;
}

EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL* ShellCommandFindDynamic(ZStringView Name) {
  for (auto* Command : ShellCommandDynamicList()) {
    if (SameName(Command->CommandName, Name)) {
      return Command;
    }
  }
  return nullptr;
}

bool ShellCommandIsRegistered(ZStringView Name) { return FindRegistered(Name) != nullptr; }

Result<CommandOutcome> ShellCommandInvoke(ZStringView CommandString) {
  if (const REGISTERED_COMMAND* Command = FindRegistered(CommandString)) {
    return CommandOutcome{RunRegistered(*Command), Command->Description->AffectsLastError};
  }
  if (auto* Command = ShellCommandFindDynamic(CommandString)) {
    return CommandOutcome{Command->Handler(Command, gST, gShellLibParameters, gShellLibProtocol), true};
  }
  return Failure(EFI_NOT_FOUND);
}

Result<String> ShellCommandHelpText(ZStringView Name) {
  Result<String> Page = ShellCommandRegisteredHelp(Name);
  return StatusOf(Page) == EFI_NOT_FOUND ? ShellCommandDynamicHelp(Name) : std::move(Page);
}

std::optional<ZStringView> ShellCommandManFileName(ZStringView Name) {
  const REGISTERED_COMMAND* Command = FindRegistered(Name);
  return Command == nullptr ? std::nullopt : std::optional<ZStringView>(Command->Set->ManFileName);
}

EFI_STATUS ShellCommandAddAlias(std::u16string_view Command, std::u16string_view Alias) {
  COMMAND_ALIAS Added;
  TRY(Added.CommandString.Assign(Command));
  TRY(Added.Alias.Assign(Alias));
  const UINTN Place = PlaceOf(gAliases, &COMMAND_ALIAS::Alias, Added.Alias);
  return gAliases.Insert(Place, std::move(Added));
}

std::span<const COMMAND_ALIAS> ShellCommandAliasList() { return gAliases; }

bool ShellCommandIsAlias(ZStringView Word) {
  return std::ranges::any_of(gAliases, [&](const COMMAND_ALIAS& Entry) {
    return SameName(Word, Entry.CommandString) || SameName(Word, Entry.Alias);
  });
}

}  // namespace shell

EFI_STATUS ShellCommandLibStart(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  return shell::ShellCommandEnsureCollation();
}

void ShellCommandLibStop() {
  using namespace shell;
  ForgetFound();
  gRegisteredCommands = {};
  gAliases = {};
  gProfileList = {};
  ResetScriptState();
  ForgetAllMappings();
  ForgetAllFileHandles();
  gShellCollation = nullptr;
}
