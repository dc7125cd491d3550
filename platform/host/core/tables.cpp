#include "host/core/tables.h"

#include <algorithm>
#include <cstring>

namespace host {
namespace {

constexpr UINT32 UefiRevision = EFI_2_00_SYSTEM_TABLE_REVISION + 70;
constexpr UINT32 FirmwareRevision = 0x0001'0000;

constexpr auto CrcSteps = [] {
  constexpr UINT32 Polynomial = 0xEDB8'8320;
  std::array<UINT32, 256> Steps{};
  for (UINT32 Byte = 0; Byte < Steps.size(); ++Byte) {
    Steps[Byte] = Byte;
    for (int Bit = 0; Bit < 8; ++Bit) {
      Steps[Byte] = (Steps[Byte] >> 1) ^ ((Steps[Byte] & 1) != 0 ? Polynomial : 0);
    }
  }
  return Steps;
}();

template <class Table>
void WriteHeader(Table& Target, UINT64 Signature) {
  Target.Hdr = {.Signature = Signature, .Revision = UefiRevision, .HeaderSize = sizeof(Table)};
  Target.Hdr.CRC32 = Crc32(std::as_bytes(std::span(&Target, 1)));
}

}  // namespace

UINT32 Crc32(std::span<const std::byte> Bytes) {
  UINT32 Crc = ~UINT32{0};
  for (const std::byte Byte : Bytes) {
    Crc = (Crc >> 8) ^ CrcSteps[static_cast<UINT8>(Crc) ^ static_cast<UINT8>(Byte)];
  }
  return ~Crc;
}

Tables::Tables(Events& AllEvents) : Boot(BootServices()), Runtime(RuntimeServices()), mEvents(AllEvents) {
  WriteHeader(Boot, EFI_BOOT_SERVICES_SIGNATURE);
  WriteHeader(Runtime, EFI_RUNTIME_SERVICES_SIGNATURE);
  std::memset(&System, 0, sizeof(System));  // its padding is part of the checksum
  System.FirmwareVendor = u"Kestrane host platform";
  System.FirmwareRevision = FirmwareRevision;
  System.RuntimeServices = &Runtime;
  System.BootServices = &Boot;
  Seal();
}

EFI_STATUS Tables::InstallConfigurationTable(const EFI_GUID* Guid, void* Table) {
  if (Guid == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  const EFI_CONFIGURATION_TABLE Entry{*Guid, Table};
  const auto Found =
      std::ranges::find(mConfiguration, Entry.VendorGuid, &EFI_CONFIGURATION_TABLE::VendorGuid);
  if (Found == mConfiguration.end()) {
    if (Table == nullptr) {
      return EFI_NOT_FOUND;
    }
    mConfiguration.push_back(Entry);
  } else if (Table == nullptr) {
    mConfiguration.erase(Found);
  } else {
    *Found = Entry;
  }
  System.NumberOfTableEntries = mConfiguration.size();
  System.ConfigurationTable = mConfiguration.data();
  Seal();
  mEvents.SignalGroup(Entry.VendorGuid);
  return EFI_SUCCESS;
}

void Tables::Seal() { WriteHeader(System, EFI_SYSTEM_TABLE_SIGNATURE); }

}  // namespace host
