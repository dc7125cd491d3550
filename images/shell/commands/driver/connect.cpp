// connect: binds drivers to devices.
#include "shell/commands/driver/arguments.h"
#include "shell/commands/driver/consoles.h"
#include "shell/commands/driver/handle_facts.h"

namespace shell::driver {
namespace {

constexpr CHAR8 Page[] = {
#embed "connect.man"
};

constexpr COMMAND_SWITCH Switches[] = {{u"-c"}, {u"-r"}};

// Every argument that is no number is reported, before any is looked up.
SHELL_STATUS CheckNumbers(const Invocation& Call) {
  SHELL_STATUS Status = SHELL_SUCCESS;
  for (const std::optional<ZStringView> Text : {Call.Argument(0), Call.Argument(1)}) {
    if (Text && !ShellLibIsNumberText(*Text, {.ForceHex = true})) {
      Status = Call.Refuse(Msg::HandleNotFound, *Text);
    }
  }
  return Status;
}

// Without a controller, every device. Tells whether anything was connected.
bool ConnectHandles(const Invocation& Call, EFI_HANDLE Controller, EFI_HANDLE Driver) {
  EFI_HANDLE Preferred[] = {Driver, nullptr};
  const bool AlwaysOutput = Controller != nullptr && Driver != nullptr;
  const auto ConnectOne = [&](EFI_HANDLE Device) {
    const EFI_STATUS Status =
        gBS->ConnectController(Device, Driver != nullptr ? Preferred : nullptr, nullptr, Call.Has(u"-r"));
    if (!IsError(Status) || AlwaysOutput) {
      Call.Print(Msg::HandleResult, u"Connect", NumberOf(Device), Status);
    }
    return !IsError(Status);
  };
  if (Controller != nullptr) {
    return ConnectOne(Controller);
  }
  return std::ranges::count_if(HandleParsingHandlesWithProtocol(&EFI_DEVICE_PATH_PROTOCOL::Guid),
                               ConnectOne) != 0;
}

// A lone handle may be either a driver or a controller.
bool ConnectFromHandles(const Invocation& Call, EFI_HANDLE First, EFI_HANDLE Second) {
  if (Second == nullptr && First != nullptr && IsDriver(First)) {
    return ConnectHandles(Call, nullptr, First);
  }
  return ConnectHandles(Call, First, Second);
}

SHELL_STATUS ConnectCommandHandler(Invocation& Call) { return Connect(Call, false); }

}  // namespace

SHELL_STATUS Connect(Invocation& Call, bool InReconnect) {
  if (Call.Has(u"-c")) {
    if (Call.Has(u"-r") || !Call.Arguments().empty()) {
      return Call.Refuse(Msg::TooManyArguments);
    }
    return IsError(ReconnectConsoles()) ? SHELL_DEVICE_ERROR : SHELL_SUCCESS;
  }
  TRY(Call.Expect(AtMost(Call.Has(u"-r") ? 1 : InReconnect ? 3 : 2)));
  TRY(CheckNumbers(Call));
  const EFI_HANDLE First = TRY(HandleArgument(Call, 0));
  const EFI_HANDLE Second = TRY(HandleArgument(Call, 1));
  if (Second != nullptr && !IsDriver(Second)) {
    return Call.Refuse(Msg::HandleNotFound, Call.Arguments()[1]);
  }
  if (!ConnectFromHandles(Call, First, Second)) {
    Call.Print(Msg::NothingConnected);
    return SHELL_DEVICE_ERROR;
  }
  return SHELL_SUCCESS;
}

constexpr CommandDescription ConnectCommand{
    .Name = u"connect",
    .Handler = ConnectCommandHandler,
    .Help = {Msg::ConnectPage, Page},
    .Switches = Switches,
};

}  // namespace shell::driver
