// alias: shows, defines and deletes other names for commands.
#include "shell/commands/console/commands.h"
#include "shell/framework/registry.h"
#include "shell/framework/session.h"

namespace shell::console {
namespace {

constexpr CHAR8 Page[] = {
#embed "alias.man"
};

constexpr COMMAND_SWITCH Switches[] = {{u"-v"}, {u"-d"}};

bool PrintAlias(const Invocation& Call, ZStringView Name) {
  const std::optional<ShellValue> Command = ShellLibGetAlias(Name);
  if (Command) {
    Call.Print(Msg::AliasLine, Command->Volatile && !ShellCommandIsAlias(Name) ? u'*' : u' ', Name,
               Command->Text);
  }
  return Command.has_value();
}

SHELL_STATUS PrintAllAliases(const Invocation& Call) {
  for (const String& Name : TRY(ShellLibAliasNames())) {
    PrintAlias(Call, Name);
  }
  return SHELL_SUCCESS;
}

SHELL_STATUS Report(const Invocation& Call, EFI_STATUS Status) {
  if (Status == EFI_ACCESS_DENIED) {
    return Call.Fail(SHELL_ACCESS_DENIED, Msg::AccessDenied);
  }
  return IsError(Status) ? Call.Fail(SHELL_DEVICE_ERROR, Msg::Status, Status) : SHELL_SUCCESS;
}

SHELL_STATUS Define(const Invocation& Call, ZStringView Name, std::u16string_view Typed) {
  const bool Quoted = Typed.size() > 1 && Typed.starts_with(u'"') && Typed.ends_with(u'"');
  const String Command = TRY(String::Copy(Quoted ? Typed.substr(1, Typed.size() - 2) : Typed));
  return Report(Call, ShellLibSetAlias(Name, {Command, Call.Has(u"-v")}, false));
}

SHELL_STATUS AliasCommandHandler(Invocation& Call) {
  if (Call.Arguments().empty()) {
    return PrintAllAliases(Call);
  }
  const ZStringView Name = Call.Arguments()[0];
  if (Call.Has(u"-d")) {
    const EFI_STATUS Status = ShellLibDeleteAlias(Name);
    return Report(Call, Status == EFI_NOT_FOUND ? EFI_SUCCESS : Status);
  }
  TRY(Call.Expect(AtMost(2)));
  if (const auto Command = Call.Argument(1)) {
    return Define(Call, Name, *Command);
  }
  return PrintAlias(Call, Name) ? SHELL_SUCCESS : Call.Refuse(Msg::InvalidArgument, Name);
}

}  // namespace

constexpr CommandDescription AliasCommand{
    .Name = u"alias",
    .Handler = AliasCommandHandler,
    .Help = {Msg::AliasPage, Page},
    .Switches = Switches,
};

}  // namespace shell::console
