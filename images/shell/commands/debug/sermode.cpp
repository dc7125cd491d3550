// sermode: shows the line settings of serial ports, or sets those of one.
#include "base/protocol.h"
#include "shell/commands/debug/commands.h"
#include "shell/framework/handle_index.h"
#include "uefi/serial_io.h"

namespace shell::debug {
namespace {

constexpr CHAR8 Page[] = {
#embed "sermode.man"
};

// Both in the order of the protocol's values.
constexpr std::u16string_view ParityLetters = u"DNEOMS";
constexpr struct {
  UINT8 Typed;
  const CHAR16* Shown;
} StopBitNames[] = {{0, u"Default"}, {1, u"1"}, {15, u"1.5"}, {2, u"2"}};

constexpr UINTN AcceptedDataBits[] = {4, 7, 8};

struct LineSettings {
  UINT64 BaudRate;
  EFI_PARITY_TYPE Parity;
  UINT8 DataBits;
  EFI_STOP_BITS_TYPE StopBits;
};

Result<LineSettings> ParseSettings(const Invocation& Call, std::span<const ZStringView, 4> Words) {
  const UINT64 BaudRate = TRY(Call.Number(Words[0], {.StopAtSpace = true}));
  const UINTN Parity =
      Words[1].size() == 1 ? ParityLetters.find(UpcaseChar(Words[1][0])) : ParityLetters.npos;
  if (Parity == ParityLetters.npos) {
    return Call.Refuse(Msg::InvalidArgument, Words[1]);
  }
  const UINTN DataBits = ShellLibTextToUintn(Words[2]);
  if (!Contains(AcceptedDataBits, DataBits)) {
    return Call.Refuse(Msg::InvalidArgument, Words[2]);
  }
  const auto* StopBits =
      FindIf(StopBitNames, [&](const auto& Name) { return Name.Typed == ShellLibTextToUintn(Words[3]); });
  if (StopBits == nullptr) {
    return Call.Refuse(Msg::InvalidArgument, Words[3]);
  }
  return LineSettings{BaudRate, static_cast<EFI_PARITY_TYPE>(Parity), static_cast<UINT8>(DataBits),
                      static_cast<EFI_STOP_BITS_TYPE>(StopBits - StopBitNames)};
}

Result<Vector<EFI_HANDLE>> SerialPorts(const Invocation& Call) {
  Result<Vector<EFI_HANDLE>> Ports = HandlesWith<EFI_SERIAL_IO_PROTOCOL>();
  if (!Ports) {
    return Call.Refuse(Msg::NoSerialPorts);
  }
  return Ports;
}

// Of every port, if no handle index is given.
SHELL_STATUS SerModeShowSettings(const Invocation& Call, std::optional<UINT64> HandleIndex) {
  Vector<EFI_HANDLE> Ports = TRY(SerialPorts(Call));
  if (HandleIndex) {
    Ports.EraseIf(
        [Wanted = HandleParsingIndexToHandle(*HandleIndex)](EFI_HANDLE Port) { return Port != Wanted; });
  }
  for (const EFI_HANDLE Port : Ports) {
    const EFI_SERIAL_IO_PROTOCOL* Serial = OrEmpty(ProtocolOn<EFI_SERIAL_IO_PROTOCOL>(Port));
    if (Serial == nullptr) {
      return Call.Fail(SHELL_NOT_FOUND, Msg::NoSerialPorts);
    }
    const SERIAL_IO_MODE& Mode = *Serial->Mode;
    Call.Print(Msg::SerialSettings, HandleParsingHandleToIndex(Port), Port, Mode.BaudRate,
               Mode.Parity < ParityLetters.size() ? ParityLetters[Mode.Parity] : u'U', Mode.DataBits,
               Mode.StopBits < std::size(StopBitNames) ? StopBitNames[Mode.StopBits].Shown : u"Unknown");
  }
  return Ports.empty() ? Call.Fail(SHELL_NOT_FOUND, Msg::NoSuchSerialPort) : SHELL_SUCCESS;
}

SHELL_STATUS ChangeSettings(const Invocation& Call, UINT64 HandleIndex, const LineSettings& Line) {
  const EFI_HANDLE Port = HandleParsingIndexToHandle(HandleIndex);
  const bool IsPort = Contains(TRY(SerialPorts(Call)), Port);
  EFI_SERIAL_IO_PROTOCOL* Serial = IsPort ? OrEmpty(ProtocolOn<EFI_SERIAL_IO_PROTOCOL>(Port)) : nullptr;
  if (Serial == nullptr) {
    return Call.Refuse(Msg::NotSerialHandle, HandleIndex);
  }
  const EFI_STATUS Status =
      Serial->SetAttributes(Serial, Line.BaudRate, Serial->Mode->ReceiveFifoDepth, Serial->Mode->Timeout,
                            Line.Parity, Line.DataBits, Line.StopBits);
  if (Status == EFI_INVALID_PARAMETER) {
    return Call.Fail(SHELL_UNSUPPORTED, Msg::SerialModeUnsupported, HandleIndex);
  }
  if (IsError(Status)) {
    const StringId Message =
        Status == EFI_DEVICE_ERROR ? StringId(Msg::SerialDeviceError) : Msg::SerialModeNotSet;
    return Call.Fail(SHELL_ACCESS_DENIED, Message, HandleIndex);
  }
  Call.Print(Msg::SerialModeSet, HandleIndex);
  return SHELL_SUCCESS;
}

SHELL_STATUS SerModeCommandHandler(Invocation& Call) {
  const std::span<const ZStringView> Words = Call.Arguments();
  if (Words.empty()) {
    return SerModeShowSettings(Call, std::nullopt);
  }
  TRY(Call.Expect(Exactly(Words.size() == 1 ? 1 : 5)));
  const UINT64 HandleIndex = TRY(Call.Number(Words[0], {.ForceHex = true}));
  if (Words.size() == 1) {
    return SerModeShowSettings(Call, HandleIndex);
  }
  return ChangeSettings(Call, HandleIndex, TRY(ParseSettings(Call, Words.last<4>())));
}

}  // namespace

constexpr CommandDescription SerModeCommand{
    .Name = u"sermode",
    .Handler = SerModeCommandHandler,
    .Help = {Msg::SerModePage, Page},
    .Arguments = AtMost(5),
};

}  // namespace shell::debug
