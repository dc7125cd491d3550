// set: shows, sets and deletes environment variables.
#include "shell/commands/file/commands.h"
#include "shell/framework/session.h"

namespace shell::file {
namespace {

constexpr CHAR8 Page[] = {
#embed "set.man"
};

constexpr COMMAND_SWITCH Switches[] = {{u"-d", ArgSwitchValue}, {u"-v"}};

SHELL_STATUS SetPrintAll(Invocation& Call) {
  for (const ZStringView Name : TRY(ShellLibEnvNames())) {
    // A name for which no value can be read is still listed, with an empty value.
    Call.Print(Msg::Variable, Name, ShellLibGetEnv(Name).value_or(u""));
  }
  return SHELL_SUCCESS;
}

SHELL_STATUS DeleteNamed(Invocation& Call) {
  // The command's table allows two arguments for setting a variable. Here the name is the value of
  // -d, so none may remain.
  TRY(Call.Expect(Exactly(0)));
  const std::optional<ZStringView> Name = Call.Value(u"-d");
  if (!Name) {
    return Call.Refuse(Msg::MissingFlagValue, u"-d");
  }
  // Setting an empty value is what deletes a variable.
  if (IsError(ShellLibSetEnv(*Name, u"", Call.Has(u"-v")))) {
    return Call.Fail(SHELL_DEVICE_ERROR, Msg::VariableNotDeleted, *Name);
  }
  return SHELL_SUCCESS;
}

SHELL_STATUS SetCommandHandler(Invocation& Call) {
  // This test has to come first: "set -d name" leaves the argument list empty and would otherwise
  // print all variables.
  if (Call.Has(u"-d")) {
    return DeleteNamed(Call);
  }
  if (Call.Arguments().empty()) {
    return SetPrintAll(Call);
  }
  const ZStringView Name = Call.Arguments().front();
  // Two arguments set the variable, and one shows it.
  if (const auto NewValue = Call.Argument(1)) {
    const EFI_STATUS Status = ShellLibSetEnv(Name, *NewValue, Call.Has(u"-v"));
    return IsError(Status) ? Call.Fail(ToShellStatus(Status), Msg::VariableNotSet, Name) : SHELL_SUCCESS;
  }
  if (const auto Value = ShellLibGetEnv(Name)) {
    Call.Print(Msg::Variable, Name, *Value);
  } else {
    // An undefined variable is reported, yet the command still ends with SHELL_SUCCESS.
    Call.Complain(Msg::VariableUndefined, Name);
  }
  return SHELL_SUCCESS;
}

}  // namespace

constexpr CommandDescription SetCommand{
    .Name = u"set",
    .Handler = SetCommandHandler,
    .Help = {Msg::SetPage, Page},
    .Switches = Switches,
    .Arguments = AtMost(2),
    .AffectsLastError = false,
};

}  // namespace shell::file
