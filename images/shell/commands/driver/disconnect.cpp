// disconnect: unbinds drivers from a device, or from all devices.
#include "shell/commands/driver/arguments.h"
#include "shell/commands/driver/consoles.h"
#include "shell/commands/driver/handle_facts.h"
#include "shell/framework/shortage.h"

namespace shell::driver {
namespace {

constexpr CHAR8 Page[] = {
#embed "disconnect.man"
};

constexpr COMMAND_SWITCH Switches[] = {{u"-r"}, {u"-nc"}};

void DisconnectEverything() {
  for (const EFI_HANDLE Handle : OrEmptyNoted(EveryHandle())) {
    Ignore(gBS->DisconnectController(Handle, nullptr, nullptr));
  }
  RetireNumbersOfGoneHandles();
}

SHELL_STATUS DisconnectDevice(const Invocation& Call) {
  const EFI_HANDLE Device = TRY(HandleArgument(Call, 0));
  const EFI_HANDLE Driver = TRY(HandleArgument(Call, 1));
  const EFI_HANDLE Child = TRY(HandleArgument(Call, 2));
  if (Driver != nullptr && !IsDriver(Driver)) {
    return Call.Refuse(Msg::WrongKindOfHandle, NumberOf(Driver), u"driver handle");
  }
  // A handle that goes away takes its number with it.
  const std::array Numbers{NumberOf(Device), NumberOf(Driver), NumberOf(Child)};
  const EFI_STATUS Status = gBS->DisconnectController(Device, Driver, Child);
  RetireNumbersOfGoneHandles();
  Call.Print(Msg::TripleResult, u"Disconnect", Numbers[0], Numbers[1], Numbers[2], Status);
  return ShellStatusOfService(Status);
}

}  // namespace

SHELL_STATUS DisconnectCommandHandler(Invocation& Call) {
  if (Call.Has(u"-r")) {
    TRY(Call.Expect(Exactly(0)));
    DisconnectEverything();
    if (!Call.Has(u"-nc")) {
      Ignore(ReconnectConsoles());
    }
    return SHELL_SUCCESS;
  }
  if (Call.Has(u"-nc")) {
    return Call.Refuse(Msg::TooFewArguments);
  }
  TRY(Call.Expect(Between(1, 3)));
  return DisconnectDevice(Call);
}

constexpr CommandDescription DisconnectCommand{
    .Name = u"disconnect",
    .Handler = DisconnectCommandHandler,
    .Help = {Msg::DisconnectPage, Page},
    .Switches = Switches,
};

}  // namespace shell::driver
