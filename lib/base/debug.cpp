#include "base/debug.h"

#include "base/pl011.h"
#include "base/processor.h"

namespace {

constexpr UINTN MessageCapacity = 256;
constexpr UINT8 TrapOnAssertion = 0x10;
constexpr UINT8 SpinOnAssertion = 0x20;

}  // namespace

void WriteDebugText(std::string_view Format, FormatArgs Arguments) {
  std::array<CHAR8, MessageCapacity> Text;
  const UINTN Length = AsciiStrFormatV(Text, Format, Arguments);
  SerialPortSend(BytesOf(std::string_view(Text.data(), Length)));
}

void ReportAssertion(const CHAR8* FileName, UINT32 LineNumber, const CHAR8* Description) {
  WriteDebugText("ASSERT [%a] %a(%d): %a\n", {gImage.Name, FileName, LineNumber, Description});
  if ((gImage.PcdDebugFeatureMask & TrapOnAssertion) != 0) {
    TriggerBreakpoint();
  } else if ((gImage.PcdDebugFeatureMask & SpinOnAssertion) != 0) {
    SpinForever();
  }
}

void AssertStatus(EFI_STATUS Status, const CHAR8* FileName, UINT32 LineNumber) {
  if (AssertReportingEnabled() && IsError(Status)) {
    PrintDebugMessage(DEBUG_ERROR, "\nASSERT_EFI_ERROR (Status = %r)\n", Status);
    ReportAssertion(FileName, LineNumber, "!EFI_ERROR (Status)");
  }
}

EFI_STATUS DebugOutputConstructor(EFI_HANDLE, EFI_SYSTEM_TABLE*) { return SerialPortSetup(); }
