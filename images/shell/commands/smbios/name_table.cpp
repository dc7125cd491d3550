#include "shell/commands/smbios/name_table.h"

#include "base/byte_reader.h"

namespace shell::smbios {
namespace {

bool Covers(UINT16 Key, UINT32 Value) {
  const auto [First, Last] = std::bit_cast<std::array<UINT8, sizeof(Key)>>(Key);
  return Last > First ? Value >= First && Value <= Last : Value == Key;
}

}  // namespace

void ForEachName(NameTable Table, FunctionRef<void(UINT16 Key, std::string_view Name)> Visit) {
  ByteReader Rows(Table);
  while (const Result<UINT16> Key = Rows.Read<UINT16>()) {
    Visit(*Key, OrEmpty(Rows.ReadString8()));
  }
}

std::optional<std::string_view> SmbiosValueText(NameTable Table, UINT32 Value) {
  std::optional<std::string_view> Found;
  ForEachName(Table, [&](UINT16 Key, std::string_view Name) {
    if (!Found && Covers(Key, Value)) {
      Found = Name;
    }
  });
  return Found;
}

}  // namespace shell::smbios
