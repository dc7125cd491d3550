// What the protocol dumps share: a text made of their messages, and the dumps that have files of their own.
#pragma once

#include "base/text_builder.h"
#include "shell/framework/protocol_dump_messages.h"
#include "uefi/device_information.h"

namespace shell {

// Like the text builder, it remembers its first failure.
class DumpText {
public:
  template <typename... Types>
  DumpText& Add(StringId Format, const Types&... Arguments) {
    return AddV(Format, {Arguments...});
  }

  TextBuilder& Plain() { return mText; }
  Result<String> Finish();

private:
  DumpText& AddV(StringId Format, FormatArgs Arguments);

  TextBuilder mText;
  EFI_STATUS mStatus = EFI_SUCCESS;
};

Result<String> HandleParsingDumpAdapterInfo(EFI_ADAPTER_INFORMATION_PROTOCOL& Adapter);
Result<String> HandleParsingDumpFirmwareManagement(EFI_FIRMWARE_MANAGEMENT_PROTOCOL& Firmware);

}  // namespace shell
