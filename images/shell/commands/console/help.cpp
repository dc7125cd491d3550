// help: lists the commands, or shows their pages.
#include "base/sort.h"
#include "shell/commands/console/commands.h"
#include "shell/framework/registry.h"
#include "shell/framework/session.h"
#include "shell/framework/text.h"

namespace shell::console {
namespace {

constexpr CHAR8 Page[] = {
#embed "help.man"
};

constexpr COMMAND_SWITCH Switches[] = {{u"-usage"}, {u"-section", ArgSwitchRest}, {u"-verbose"}, {u"-v"}};

struct HelpRequest {
  ZStringView Pattern;
  ZStringView Sections;  // none: the whole page
  bool PrintCommandText = false;
};

bool IsVerbose(const Invocation& Call) { return Call.Has(u"-verbose") || Call.Has(u"-v"); }

HelpRequest ReadRequest(const Invocation& Call) {
  if (Call.Arguments().empty() && !Call.Has(u"-?")) {
    return {u"*", u"NAME", true};
  }
  const ZStringView Usual = Call.Has(u"-usage") ? u"NAME,SYNOPSIS"
                            : IsVerbose(Call)   ? u""
                                                : u"NAME,SYNOPSIS,OPTIONS,DESCRIPTION,EXAMPLES";
  return {Call.Argument(0).value_or(u"help"), Call.Value(u"-section").value_or(Usual)};
}

EFI_STATUS HelpAddRegisteredCommands(Vector<ZStringView>& Names) {
  for (const REGISTERED_COMMAND& Command : ShellCommandList()) {
    TRY(Names.Append(Command.CommandString));
  }
  return EFI_SUCCESS;
}

EFI_STATUS HelpAddDynamicCommands(Vector<ZStringView>& Names) {
  for (const EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL* Command : ShellCommandDynamicList()) {
    TRY(Names.Append(Command->CommandName));
  }
  return EFI_SUCCESS;
}

Result<Vector<ZStringView>> SortedCommandNames() {
  Vector<ZStringView> Names;
  TRY(HelpAddRegisteredCommands(Names));
  TRY(HelpAddDynamicCommands(Names));
  Names.EraseIf([](ZStringView Name) { return Name.empty(); });
  QuickSortBuffer(Names, [](ZStringView First, ZStringView Second) {
    return CompareStringsIgnoreCase(First, Second) < 0;
  });
  return Names;
}

// An alias finds the command that it stands for.
bool IsWanted(ZStringView Name, ZStringView Pattern) {
  if (MatchesPattern(Name, Pattern)) {
    return true;
  }
  const std::optional<ShellValue> Aliased = ShellLibGetAlias(Pattern);
  return Aliased && MatchesPattern(Name, Aliased->Text);
}

// Tells whether the page was shown, and says why not.
bool Report(const Invocation& Call, ZStringView Name, EFI_STATUS Status) {
  if (IsError(Status)) {
    Call.Print(Status == EFI_DEVICE_ERROR ? StringId(Msg::BadHelp) : Msg::NoHelp, Name);
  }
  return !IsError(Status);
}

EFI_STATUS HelpPrintDynamicCommandHelp(Invocation& Call, ZStringView Name, const HelpRequest& Request) {
  EFI_STATUS Status = EFI_NOT_FOUND;
  bool Found = false;
  for (const EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL* Command : ShellCommandDynamicList()) {
    if (!Call.BreakRequested() && IsWanted(Command->CommandName, Name)) {
      Status = ShellLibPrintCommandHelp(Command->CommandName, Request.Sections, Request.PrintCommandText);
      Found |= Report(Call, Command->CommandName, Status);
    }
  }
  return Found ? EFI_SUCCESS : Status;
}

SHELL_STATUS PrintPages(Invocation& Call, const HelpRequest& Request) {
  bool Found = false;
  for (const ZStringView Name : TRY(SortedCommandNames())) {
    TRY(Call.CheckBreak());
    if (IsWanted(Name, Request.Pattern)) {
      const bool Shown = !IsError(ShellLibPrintCommandHelp(Name, Request.Sections, Request.PrintCommandText));
      Found |= Shown || Report(Call, Name, HelpPrintDynamicCommandHelp(Call, Name, Request));
    }
  }
  // A script or an application may have a page too.
  Found = Found ||
          Report(Call, Request.Pattern, ShellLibPrintCommandHelp(Request.Pattern, Request.Sections, false));
  if (Request.Pattern == u"*") {
    Call.Print(Msg::HelpUsage);
  }
  return Found ? SHELL_SUCCESS : SHELL_NOT_FOUND;
}

SHELL_STATUS HelpCommandHandler(Invocation& Call) {
  if (Call.Has(u"-usage") && Call.Has(u"-section") && IsVerbose(Call)) {
    return Call.Refuse(Msg::ParametersConflict);
  }
  TRY(Call.Expect(AtMost(1)));
  const HelpRequest Request = ReadRequest(Call);
  if (!SameName(Request.Pattern, u"special")) {
    return PrintPages(Call, Request);
  }
  Call.Print(Msg::SpecialHeader);
  return ToShellStatus(ShellLibWriteText(TRY(Call.Text(Msg::SpecialCharacters))));
}

}  // namespace

constexpr CommandDescription HelpCommand{
    .Name = u"help",
    .Handler = HelpCommandHandler,
    .Help = {Msg::HelpPage, Page},
    .Switches = Switches,
};

}  // namespace shell::console
