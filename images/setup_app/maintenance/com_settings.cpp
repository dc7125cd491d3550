#include "setup_app/maintenance/com_settings.h"

#include "base/vector.h"
#include "setup_app/maintenance/messages.h"
#include "uefi/device_path_nodes.h"
#include "uefi/serial_io.h"

namespace setup {
namespace {

namespace Msg = BmmMsg;
using Data = BMM_VARSTORE_DATA;

constexpr EFI_GUID gTerminalTypeTtyGuid = "7D916D80-5BB1-458C-A48F-E25FDD51EF94"_guid;

constexpr ComChoice BaudRateList[] = {
    {115200, Msg::Baud115200}, {57600, Msg::Baud57600}, {38400, Msg::Baud38400}, {19200, Msg::Baud19200},
    {9600, Msg::Baud9600},     {7200, Msg::Baud7200},   {4800, Msg::Baud4800},   {3600, Msg::Baud3600},
    {2400, Msg::Baud2400},     {2000, Msg::Baud2000},   {1800, Msg::Baud1800},   {1200, Msg::Baud1200},
    {600, Msg::Baud600},       {300, Msg::Baud300},     {150, Msg::Baud150},     {134, Msg::Baud134},
    {110, Msg::Baud110},       {75, Msg::Baud75},       {50, Msg::Baud50}};
constexpr ComChoice DataBitsList[] = {{5, Msg::Bits5}, {6, Msg::Bits6}, {7, Msg::Bits7}, {8, Msg::Bits8}};
constexpr ComChoice StopBitsList[] = {
    {OneStopBit, Msg::StopOne}, {OneFiveStopBits, Msg::StopOneAndAHalf}, {TwoStopBits, Msg::StopTwo}};
constexpr ComChoice ParityList[] = {{NoParity, Msg::ParityNone},
                                    {EvenParity, Msg::ParityEven},
                                    {OddParity, Msg::ParityOdd},
                                    {MarkParity, Msg::ParityMark},
                                    {SpaceParity, Msg::ParitySpace}};
constexpr ComChoice TerminalTypeList[] = {
    {0, Msg::PcAnsi}, {1, Msg::Vt100}, {2, Msg::Vt100Plus}, {3, Msg::VtUtf8}, {4, Msg::Tty}};
constexpr ComChoice FlowControlList[] = {{0, Msg::FlowNone}, {1, Msg::FlowHardware}};

}  // namespace

constexpr std::array<ComSetting, ComSettingCount> ComSettings{{
    {&Data::COMBaudRate, Msg::BaudRate, 115200, BaudRateList},
    {&Data::COMDataRate, Msg::DataBits, 8, DataBitsList},
    {&Data::COMStopBits, Msg::StopBits, OneStopBit, StopBitsList},
    {&Data::COMParity, Msg::Parity, NoParity, ParityList},
    {&Data::COMTermType, Msg::TerminalType, 0, TerminalTypeList},
    {&Data::COMFlowCtrl, Msg::FlowControl, 0, FlowControlList},
}};

constexpr std::array<EFI_GUID, 5> TerminalTypeGuid{EFI_PC_ANSI_GUID, EFI_VT_100_GUID, EFI_VT_100_PLUS_GUID,
                                                   EFI_VT_UTF8_GUID, gTerminalTypeTtyGuid};

UINT8 ComSetting::ChoiceOf(UINT64 Value) const {
  const ComChoice* Found =
      FindIf(Choices, [Value](const ComChoice& Choice) { return Choice.Value == Value; });
  return Found != nullptr ? static_cast<UINT8>(Found - Choices.data()) : 0;
}

}  // namespace setup
