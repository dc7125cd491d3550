// The machine's SMBIOS tables: by default a 2.8 and a 3.0 table that describe the host platform.
// Each lies in pages of its own, below 4 GiB.
#pragma once

#include <string_view>
#include <vector>

#include "host/machine.h"
#include "uefi/smbios.h"

namespace host {

// One structure, field by field: SmbiosRecord(13, 0x0D00).Byte(1).Zeros(16).Text("en|US|iso8859-1").
class SmbiosRecord {
public:
  SmbiosRecord(EFI_SMBIOS_TYPE Type, EFI_SMBIOS_HANDLE Handle) { Byte(Type).Byte(0).Word(Handle); }

  SmbiosRecord& Byte(UINT8 Value) { return Number(Value, sizeof(Value)); }
  SmbiosRecord& Word(UINT16 Value) { return Number(Value, sizeof(Value)); }
  SmbiosRecord& Dword(UINT32 Value) { return Number(Value, sizeof(Value)); }
  SmbiosRecord& Qword(UINT64 Value) { return Number(Value, sizeof(Value)); }
  SmbiosRecord& Zeros(UINTN Count) { return Number(0, Count); }

  // Adds a string, and a field with its number. An empty text is the number 0 alone.
  SmbiosRecord& Text(std::string_view Added);

  std::vector<UINT8> Bytes() const;

private:
  SmbiosRecord& Number(UINT64 Value, UINTN Size);

  std::vector<UINT8> mFields;
  std::vector<UINT8> mStrings;
  UINT8 mStringCount = 0;
};

struct SmbiosVersion {
  UINT8 Major;
  UINT8 Minor;
};

class SmbiosTables : public Device {
public:
  explicit SmbiosTables(Machine& Owner);

  // Only one table, of the kind that the version asks for, with exactly these structures.
  SmbiosTables(Machine& Owner, SmbiosVersion Version, const std::vector<SmbiosRecord>& Records);

  // A test may damage these, and the structures that they point at. Null if there is no such table.
  SMBIOS_TABLE_ENTRY_POINT* EntryPoint = nullptr;
  SMBIOS_TABLE_3_0_ENTRY_POINT* EntryPoint3 = nullptr;

private:
  void Publish(Machine& Owner, SmbiosVersion Version, const std::vector<SmbiosRecord>& Records);
};

}  // namespace host
