#include "setup_app/front_page/banner.h"

#include "base/byte_reader.h"
#include "base/protocol.h"
#include "base/text_builder.h"
#include "firmware/platform_value.h"
#include "setup_app/front_page/app_strings.h"
#include "uefi/smbios.h"

namespace setup {
namespace {

// Unless it is empty, it is shown in place of the version that SMBIOS gives.
constexpr std::u16string_view FirmwareVersionText = u"Alpha";

// The record types that the banner draws on, and the offsets of their fields.
namespace Bios {
constexpr EFI_SMBIOS_TYPE Type = 0;
constexpr UINTN Version = 0x05;
}  // namespace Bios

namespace System {
constexpr EFI_SMBIOS_TYPE Type = 1;
constexpr UINTN ProductName = 0x05;
}  // namespace System

namespace Processor {
constexpr EFI_SMBIOS_TYPE Type = 4;
constexpr UINTN Version = 0x10;
constexpr UINTN CurrentSpeed = 0x16;
constexpr UINTN Status = 0x18;
constexpr UINT8 SocketPopulated = 0x40;
}  // namespace Processor

namespace MappedMemory {
constexpr EFI_SMBIOS_TYPE Type = 19;
constexpr UINTN FirstKilobyte = 0x04;
constexpr UINTN LastKilobyte = 0x08;
constexpr UINTN FirstByte = 0x0F;
constexpr UINTN LastByte = 0x17;
}  // namespace MappedMemory

constexpr UINT64 Kilo = 1024;

Result<String> ProcessorSpeedText(UINT16 Megahertz) {
  return FormatString(u"%d.%02d GHz", Megahertz / 1000, Megahertz % 1000 / 10);
}

Result<String> MemorySizeText(UINT32 Megabytes) { return FormatString(u"%u MB RAM", Megabytes); }

template <typename Address>
Result<UINT64> RangeSize(ByteSpan Fields, UINTN FirstOffset, UINTN LastOffset) {
  const UINT64 First = TRY(ReadAt<Address>(Fields, FirstOffset));
  const UINT64 Last = TRY(ReadAt<Address>(Fields, LastOffset));
  return Last < First ? 0 : Last - First + 1;
}

Result<UINT64> MappedMegabytes(ByteSpan Fields) {
  using namespace MappedMemory;
  if (TRY(ReadAt<UINT32>(Fields, FirstKilobyte)) == UINT32_MAX) {
    return TRY(RangeSize<UINT64>(Fields, FirstByte, LastByte)) / (Kilo * Kilo);
  }
  return TRY(RangeSize<UINT32>(Fields, FirstKilobyte, LastKilobyte)) / Kilo;
}

// Counts from 1. Empty if the record has no such string.
std::string_view SmbiosStringOfIndex(ByteSpan Fields, UINT8 Index) {
  const auto* Text = reinterpret_cast<const CHAR8*>(Fields.data() + Fields.size());
  for (; Index > 1; --Index) {
    Text += std::string_view(Text).size() + 1;
    if (*Text == '\0') {
      break;
    }
  }
  return Text;
}

class Banner {
public:
  explicit Banner(EFI_HII_HANDLE HiiHandle) : mHiiHandle(HiiHandle) {}

  void ShowSmbios(const EFI_SMBIOS_PROTOCOL& Smbios) {
    EFI_SMBIOS_HANDLE Handle = SMBIOS_HANDLE_PI_RESERVED;
    const EFI_SMBIOS_TABLE_HEADER* Record = nullptr;
    // Two records with one handle would lead the walk in a circle.
    for (UINTN Count = 0; Count < SMBIOS_HANDLE_PI_RESERVED; ++Count) {
      if (IsError(Smbios.GetNext(&Smbios, &Handle, nullptr, &Record, nullptr))) {
        break;
      }
      Ignore(ShowRecord(Record->Type, BytesAt(Record, Record->Length)));
    }
    Ignore(Set(AppMsg::Memory, MemorySizeText(static_cast<UINT32>(mMegabytes))));
  }

  // The place for what a platform wants to say besides.
  void CustomizeBannerLine() {
    if (PcdTokenGetBool(PcdTestKeyUsedToken)) {
      Ignore(Set(AppMsg::Line5Left, HiiFetchString(mHiiHandle, AppMsg::TestKeyWarning)));
    }
  }

private:
  // A record that is too short for its fields counts for nothing.
  EFI_STATUS ShowRecord(EFI_SMBIOS_TYPE Type, ByteSpan Fields) {
    switch (Type) {
      case Bios::Type:
        return Set(AppMsg::FirmwareVersion, FirmwareVersionText.empty() ? StringField(Fields, Bios::Version)
                                                                        : String::Copy(FirmwareVersionText));
      case System::Type: return Set(AppMsg::Product, StringField(Fields, System::ProductName));
      case Processor::Type: return ShowProcessor(Fields);
      case MappedMemory::Type: mMegabytes += TRY(MappedMegabytes(Fields)); return EFI_SUCCESS;
      default: return EFI_SUCCESS;
    }
  }

  EFI_STATUS ShowProcessor(ByteSpan Fields) {
    using namespace Processor;
    if (mHasProcessor || (TRY(ReadAt<UINT8>(Fields, Status)) & SocketPopulated) == 0) {
      return EFI_SUCCESS;
    }
    mHasProcessor = true;
    TRY(Set(AppMsg::Processor, StringField(Fields, Version)));
    return Set(AppMsg::ProcessorSpeed, ProcessorSpeedText(TRY(ReadAt<UINT16>(Fields, CurrentSpeed))));
  }

  Result<String> StringField(ByteSpan Fields, UINTN Offset) const {
    const UINT8 Index = TRY(ReadAt<UINT8>(Fields, Offset));
    if (Index == 0) {
      return String();
    }
    const std::string_view Text = SmbiosStringOfIndex(Fields, Index);
    return Text.empty() ? HiiFetchString(mHiiHandle, AppMsg::Missing) : Widen(Text);
  }

  EFI_STATUS Set(StringId Line, const Result<String>& Text) const {
    return Text ? StatusOf(HiiUpdateString(mHiiHandle, Line, *Text)) : Text.error();
  }

  EFI_HII_HANDLE mHiiHandle;
  UINT64 mMegabytes = 0;
  bool mHasProcessor = false;
};

}  // namespace

void RefreshBannerStrings(EFI_HII_HANDLE HiiHandle) {
  Banner Lines(HiiHandle);
  Lines.CustomizeBannerLine();
  if (const auto* Smbios = OrEmpty(LocateProtocol<EFI_SMBIOS_PROTOCOL>())) {
    Lines.ShowSmbios(*Smbios);
  }
}

}  // namespace setup
