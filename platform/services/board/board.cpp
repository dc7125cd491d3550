#include "services/board/board.h"

#include "base/event_group.h"
#include "base/protocol.h"
#include "boot/consoles.h"
#include "boot/instances.h"
#include "boot/option_store.h"
#include "boot/variable_report.h"
#include "services/board/smbios.h"
#include "uefi/device_path_nodes.h"
#include "uefi/serial_io.h"

namespace services {
namespace {

constexpr AsciiZStringView DefaultLanguage = "en-US";
constexpr EFI_GUID ConsoleGuid = "7B0C52E4-91A6-4F3D-8C25-D40E6A1F93B7"_guid;
constexpr std::array ChosenKinds{ConsoleKind::ConIn, ConsoleKind::ConOut, ConsoleKind::ErrOut};

bool IsAbsent(ZStringView Name) { return StatusOf(ReadGlobalVariableIntoPool(Name)) == EFI_NOT_FOUND; }

void SetDefault(ZStringView Name, ByteSpan Value) {
  if (IsAbsent(Name)) {
    Ignore(WriteVariable(Name, EFI_GLOBAL_VARIABLE, PersistentVariable, Value));
  }
}

// On a new handle, if Handle is null.
EFI_STATUS PublishPath(EFI_HANDLE Handle, DevicePath Path) {
  TRY(InstalledProtocol::Install(Handle, *Path.Raw())).Release();
  return StatusOf(Path.Release());
}

// Input, output and errors are one terminal on both platforms.
Result<DevicePathView> PathOfConsole() {
  if (!HasProtocol<EFI_DEVICE_PATH_PROTOCOL>(gST->ConsoleOutHandle)) {
    auto Node = MakeDevicePathNode<VENDOR_DEVICE_PATH>();
    Node.Guid = ConsoleGuid;
    TRY(PublishPath(gST->ConsoleOutHandle, TRY(DevicePath::OfNodes({BytesOf(Node)}))));
  }
  return DevicePathOfHandle(gST->ConsoleOutHandle);
}

// A terminal that was chosen as a console must be there, or the boot manager forgets the choice. As
// nothing is plugged into the ports, a handle and the port's settings are all that there is to it.
EFI_STATUS AttachTerminal(DevicePath Terminal) {
  const auto Uart = Terminal.View().Find<UART_DEVICE_PATH>();
  if (!Uart || !Terminal.View().LastNode().Is<MESSAGING_VENDOR_DEVICE_PATH>()) {
    return EFI_UNSUPPORTED;
  }
  for (const EFI_HANDLE Handle : TRY(HandlesWith<EFI_SERIAL_IO_PROTOCOL>())) {
    if (OrEmpty(DevicePathOfHandle(Handle)).FirstNode() == Terminal.View().FirstNode()) {
      auto* Port = TRY(ProtocolOn<EFI_SERIAL_IO_PROTOCOL>(Handle));
      Ignore(Port->SetAttributes(Port, Uart->BaudRate, 0, 0, EFI_PARITY_TYPE{Uart->Parity}, Uart->DataBits,
                                 EFI_STOP_BITS_TYPE{Uart->StopBits}));
      return PublishPath(nullptr, std::move(Terminal));
    }
  }
  return EFI_NOT_FOUND;
}

void AttachChosenTerminals() {
  for (const ConsoleKind Kind : ChosenKinds) {
    for (DevicePath& Chosen : OrEmpty(ReadInstanceVariable(ConsoleVariableName(Kind), EFI_GLOBAL_VARIABLE))) {
      Ignore(AttachTerminal(std::move(Chosen)));
    }
  }
}

EFI_STATUS DescribeConsoles() {
  using enum ConsoleKind;
  const DevicePathView Console = TRY(PathOfConsole());
  for (const ConsoleKind Kind : {ConInDev, ConOutDev, ErrOutDev}) {
    Ignore(EfiBootManagerChangeConsoleVariable(Kind, Console, std::nullopt));
  }
  for (const ConsoleKind Kind : ChosenKinds) {
    SetDefault(ConsoleVariableName(Kind), Console.Bytes());
  }
  AttachChosenTerminals();
  return EFI_SUCCESS;
}

}  // namespace

void DescribeBoard() {
  Ignore(InstallSmbiosProtocol());
  Ignore(WriteVariable(LanguageListVariable, EFI_GLOBAL_VARIABLE, VolatileVariable,
                       LanguageList.BytesWithTerminator()));
  SetDefault(u"PlatformLang", DefaultLanguage.BytesWithTerminator());
  Ignore(DescribeConsoles());
}

Result<Event> AttachTerminalsBeforeEachBoot() {
  return CreateReadyToBootGroupEventEx(
      TPL_CALLBACK, [](EFI_EVENT, void*) { AttachChosenTerminals(); }, nullptr);
}

EFI_STATUS OfferFirstBootOption(std::u16string_view Description, DevicePathView Path) {
  if (!IsAbsent(OrderVariableName(LoadOptionTypeBoot))) {
    return EFI_SUCCESS;
  }
  LOAD_OPTION_RECORD Option = TRY(EfiBootManagerMakeLoadOption(LoadOptionNumberNone, LoadOptionTypeBoot,
                                                               LOAD_OPTION_ACTIVE, Description, Path));
  return EfiBootManagerInsertLoadOption(Option);
}

}  // namespace services
