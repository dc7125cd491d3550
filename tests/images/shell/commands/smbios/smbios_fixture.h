// The shell with an SMBIOS table whose one structure a test can rewrite at will.
#pragma once

#include "host/devices/smbios_tables.h"
#include "support/hex.h"
#include "support/shell_fixture.h"

class SmbiosTest : public ShellTest {
protected:
  // The table then holds only this structure, and ends with it.
  void Publish(UINT8 Type, ByteSpan Fields, const std::vector<std::string>& Strings = {},
               host::SmbiosVersion Version = {2, 8}) {
    if (mEntry == nullptr) {
      const auto Room = host::SmbiosRecord(0, 0).Text(std::string(4000, ' '));
      mEntry = Machine().Attach<host::SmbiosTables>(host::SmbiosVersion{2, 8}, std::vector{Room}).EntryPoint;
    }
    std::string Bytes{static_cast<char>(Type), static_cast<char>(Fields.size() + 4), 0, 0};
    Bytes.append(Fields.begin(), Fields.end());
    for (const std::string& Text : Strings) {
      Bytes += Text + '\0';
    }
    Bytes.append(Strings.empty() ? 2 : 1, '\0');
    std::ranges::copy(Bytes, reinterpret_cast<char*>(UINTN{mEntry->TableAddress}));
    mEntry->TableLength = static_cast<UINT16>(Bytes.size());
    mEntry->MajorVersion = Version.Major;
    mEntry->MinorVersion = Version.Minor;
  }

  // What smbiosview says of the fields of such a structure.
  std::string Explained(UINT8 Type, ByteSpan Fields, const std::vector<std::string>& Strings = {},
                        host::SmbiosVersion Version = {2, 8}) {
    constexpr std::string_view Before = "Structure Handle: 0\n";
    Publish(Type, Fields, Strings, Version);
    const ShellOutcome Shown = Run("smbiosview");
    EXPECT_EQ(Shown.LastError, SHELL_SUCCESS);
    const std::string Rest = Shown.Output.substr(Shown.Output.find(Before) + Before.size());
    return Rest.substr(0, Rest.rfind("\n\n==="));
  }

private:
  SMBIOS_TABLE_ENTRY_POINT* mEntry = nullptr;
};
