// openinfo: shows who has the protocols of a handle open.
#include "shell/commands/driver/arguments.h"
#include "shell/commands/driver/handle_facts.h"
#include "shell/framework/driver_names.h"
#include "shell/framework/guid_names.h"
#include "shell/framework/shortage.h"

namespace shell::driver {
namespace {

constexpr CHAR8 Page[] = {
#embed "openinfo.man"
};

const CHAR16* AttributeText(UINT32 Attributes) {
  switch (Attributes) {
    case EFI_OPEN_PROTOCOL_BY_HANDLE_PROTOCOL: return u"HandProt ";
    case EFI_OPEN_PROTOCOL_GET_PROTOCOL: return u"GetProt  ";
    case EFI_OPEN_PROTOCOL_TEST_PROTOCOL: return u"TestProt ";
    case EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER: return u"Child    ";
    case EFI_OPEN_PROTOCOL_BY_DRIVER: return u"Driver   ";
    case EFI_OPEN_PROTOCOL_EXCLUSIVE: return u"Exclusive";
    case EFI_OPEN_PROTOCOL_BY_DRIVER | EFI_OPEN_PROTOCOL_EXCLUSIVE: return u"DriverEx ";
    default: return u"Unknown  ";
  }
}

void PrintRecord(const MessagePrinter& Out, const EFI_OPEN_PROTOCOL_INFORMATION_ENTRY& Open) {
  const UINTN Agent = NumberOf(Open.AgentHandle);
  const CHAR16* AgentName = Agent != 0 ? HandleParsingDriverName(Open.AgentHandle) : nullptr;
  if (const UINTN Controller = NumberOf(Open.ControllerHandle); Controller != 0) {
    Out.Print(Msg::OpenForController, Agent, Controller, Open.OpenCount, AttributeText(Open.Attributes),
              AgentName);
  } else {
    Out.Print(Msg::OpenWithoutController, Agent, Open.OpenCount, AttributeText(Open.Attributes), AgentName);
  }
}

// The last protocol decides the status.
EFI_STATUS OpenInfoPrintOpenRecords(const MessagePrinter& Out, EFI_HANDLE Handle) {
  EFI_STATUS Status = EFI_SUCCESS;
  for (const EFI_GUID* Protocol : TRY(ProtocolsOn(Handle))) {
    if (const Result<String> Name = NoteShortage(HandleParsingGuidToName(*Protocol))) {
      Out.Print(u"%H%s%N\r\n", *Name);
      auto Records = OpenRecordsOf(Handle, *Protocol);
      Status = StatusOf(Records);
      for (const auto& Open : OrEmptyNoted(std::move(Records))) {
        PrintRecord(Out, Open);
      }
    }
  }
  return Status;
}

SHELL_STATUS OpenInfoCommandHandler(Invocation& Call) {
  const EFI_HANDLE Handle = TRY(HandleArgument(Call, 0));
  Call.Print(Msg::OpenInfoHeading, NumberOf(Handle), static_cast<const void*>(Handle));
  if (IsError(OpenInfoPrintOpenRecords(Call, Handle))) {
    return Call.Fail(SHELL_NOT_FOUND, Msg::HandleNotFound, Call.Arguments()[0]);
  }
  return SHELL_SUCCESS;
}

}  // namespace

constexpr CommandDescription OpenInfoCommand{
    .Name = u"openinfo",
    .Handler = OpenInfoCommandHandler,
    .Help = {Msg::OpenInfoPage, Page},
    .Arguments = Exactly(1),
};

}  // namespace shell::driver
