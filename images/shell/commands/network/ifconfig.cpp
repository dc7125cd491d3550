// ifconfig: lists, sets and renews the IPv4 configuration of the network interfaces.
#include "shell/commands/network/commands.h"
#include "shell/commands/network/ifconfig_interface.h"
#include "shell/commands/network/messages.h"

namespace shell::network {
namespace {

constexpr CHAR8 Page[] = {
#embed "ifconfig.man"
};

// -s takes the rest of the line as a single value, which Set splits into words again.
constexpr COMMAND_SWITCH Switches[] = {
    {u"-l", ArgSwitchValue}, {u"-r", ArgSwitchValue}, {u"-c", ArgSwitchValue}, {u"-s", ArgSwitchRest}};

using OptionalName = std::optional<std::u16string_view>;

// Unlike `Refuse`, for the messages that do not begin with the command's name.
SHELL_STATUS Object(const Invocation& Call, StringId Reason) {
  Call.Print(Reason);
  return SHELL_INVALID_PARAMETER;
}

// Says so if the name matches none.
Result<Vector<IFCONFIG_INTERFACE>> Collect(const Invocation& Call, OptionalName Name) {
  Result<Vector<IFCONFIG_INTERFACE>> Interfaces = IfConfigCollectInterfaces(Name);
  // Whatever went wrong in collecting becomes EFI_NOT_FOUND. This lets List tell it from a name
  // without a match, which comes back as EFI_INVALID_PARAMETER.
  if (!Interfaces) {
    return Failure(EFI_NOT_FOUND);
  }
  if (Interfaces->empty()) {
    return Failure(ToEfiStatus(Object(Call, Msg::InvalidInterfaceName)));
  }
  return Interfaces;
}

SHELL_STATUS List(const Invocation& Call, OptionalName Name) {
  const Result<Vector<IFCONFIG_INTERFACE>> Interfaces = Collect(Call, Name);
  if (Interfaces) {
    IfConfigShowInterfaces(Call, *Interfaces);
  } else if (Interfaces.error() == EFI_INVALID_PARAMETER) {
    // Closes the output after the message about the name. A successful listing already ends with
    // this line.
    Call.Print(Msg::Rule);
  }
  return ToShellStatus(StatusOf(Interfaces));
}

SHELL_STATUS IfConfigRenewInterfaces(const Invocation& Call, OptionalName Name) {
  const Vector<IFCONFIG_INTERFACE> Interfaces = TRY(Collect(Call, Name));
  // Without a name, the interfaces are merely set to DHCP. The first failure ends the loop, and
  // interfaces after it are left as they are.
  for (const IFCONFIG_INTERFACE& Interface : Interfaces) {
    // Only a change of policy gives up a lease that the interface holds.
    if (Name) {
      TRY(IfConfigSetPolicy(Call, Interface, Ip4Config2PolicyStatic));
    }
    TRY(IfConfigSetPolicy(Call, Interface, Ip4Config2PolicyDhcp));
  }
  return SHELL_SUCCESS;
}

// Two blanks in a row have an empty word between them.
Result<Vector<std::u16string_view>> IfConfigSplitWords(std::u16string_view Text) {
  // One word more than there are blanks, so an empty text still gives one word. "eth0 dhcp" gives
  // two, and with two blanks between them it gives three, the middle one empty.
  auto Words = TRY(Vector<std::u16string_view>::OfSize(std::ranges::count(Text, u' ') + 1));
  for (std::u16string_view& Word : Words) {
    // TakeUntil has to shorten Text as it goes, so that the next round finds the next word. The
    // words are views into the caller's line and must not outlive it.
    Word = TakeUntil(Text, u' ');
  }
  return Words;
}

SHELL_STATUS Set(const Invocation& Call, std::optional<ZStringView> Line) {
  if (!Line) {
    return Object(Call, Msg::LackInterfaceName);
  }
  const Result<Vector<std::u16string_view>> Words = IfConfigSplitWords(*Line);
  // The split accepts any text, so running out of memory is its one way to fail.
  if (!Words) {
    return Call.Fail(SHELL_OUT_OF_RESOURCES, Msg::OutOfMemory);
  }
  // There is at least one word, which makes front() below valid. A single word is a name without a
  // setting.
  if (Words->size() == 1) {
    return Object(Call, Msg::LackConfigOption);
  }
  // Collect turns an empty result into a failure, so Named has a first element.
  const Vector<IFCONFIG_INTERFACE> Named = TRY(Collect(Call, Words->front()));
  return IfConfigApplySettings(Call, Named.front(), std::span(*Words).subspan(1));
}

SHELL_STATUS IfConfigCommandHandler(Invocation& Call) {
  // -c is in the table of switches, so it is recognized and gets this message of its own, even
  // next to other switches.
  if (Call.Has(u"-c")) {
    Call.Print(Msg::UnsupportedOption, u"-c");
    return SHELL_INVALID_PARAMETER;
  }
  // Adds up the three truth values: 0 means that no operation was given, and 2 or 3 that they
  // conflict.
  const int Operations = Call.Has(u"-l") + Call.Has(u"-r") + Call.Has(u"-s");
  if (Operations == 0) {
    return Object(Call, Msg::FlagsLack);
  }
  if (Operations > 1) {
    return Call.Refuse(Msg::ParametersConflict);
  }
  if (Call.Has(u"-l")) {
    // An -l without a value passes no name, which lists all interfaces; -r works the same way.
    return List(Call, Call.Value(u"-l"));
  }
  return Call.Has(u"-r") ? IfConfigRenewInterfaces(Call, Call.Value(u"-r")) : Set(Call, Call.Value(u"-s"));
}

}  // namespace

constexpr CommandDescription IfConfigCommand{
    .Name = u"ifconfig",
    .Handler = IfConfigCommandHandler,
    .Help = {Msg::IfConfigPage, Page},
    .Switches = Switches,
};

}  // namespace shell::network
