// Package lists spelled out byte by byte, and the HII protocols as a client finds them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/protocol.h"
#include "support/machine_test.h"
#include "uefi/hii.h"

namespace hii_test {

inline Bytes operator+(Bytes Left, const Bytes& Right) {
  Left.insert(Left.end(), Right.begin(), Right.end());
  return Left;
}

template <typename T>
Bytes Raw(const T& Value) {
  const ByteSpan View = BytesOf(Value);
  return Bytes(View.begin(), View.end());
}

inline Bytes Ucs2(std::u16string_view Text) { return Raw(Text) + Bytes{0, 0}; }
inline Bytes Ascii(std::string_view Text) { return Raw(Text) + Bytes{0}; }
inline Bytes Block(std::u16string_view Text) { return Bytes{0x14} + Ucs2(Text); }

inline Bytes Package(UINT8 Type, const Bytes& Body) {
  return Raw(EFI_HII_PACKAGE_HEADER::Of(Type, 4 + Body.size())) + Body;
}

inline Bytes StringPackage(std::string_view Language, const Bytes& Blocks) {
  const auto HeaderSize = Raw(static_cast<UINT32>(47 + Language.size()));
  return Package(0x04,
                 HeaderSize + HeaderSize + Bytes(32) + Bytes{1, 0} + Ascii(Language) + Blocks + Bytes{0});
}

inline constexpr EFI_GUID ListGuid = "01234567-89AB-CDEF-0011-223344556677"_guid;

inline Bytes ListOf(const Bytes& Packages) {
  return Raw(ListGuid) + Raw(static_cast<UINT32>(24 + Packages.size())) + Packages + Bytes{4, 0, 0, 0xDF};
}

inline const EFI_HII_PACKAGE_LIST_HEADER* Header(const Bytes& List) {
  return reinterpret_cast<const EFI_HII_PACKAGE_LIST_HEADER*>(List.data());
}

class HiiTest : public MachineTest {
protected:
  EFI_HII_HANDLE Add(const Bytes& List, EFI_HANDLE Driver = nullptr) {
    EFI_HII_HANDLE Handle = nullptr;
    EXPECT_EQ(Database->NewPackageList(Database, Header(List), Driver, &Handle), EFI_SUCCESS);
    return Handle;
  }

  Bytes Export(EFI_HII_HANDLE Handle) {
    UINTN Size = 0;
    EXPECT_EQ(Database->ExportPackageLists(Database, Handle, &Size, nullptr), EFI_BUFFER_TOO_SMALL);
    Bytes Lists(Size);
    EXPECT_EQ(Database->ExportPackageLists(Database, Handle, &Size,
                                           reinterpret_cast<EFI_HII_PACKAGE_LIST_HEADER*>(Lists.data())),
              EFI_SUCCESS);
    return Lists;
  }

  Result<std::u16string> Get(EFI_HII_HANDLE Handle, EFI_STRING_ID Id, const char* Language = "en-US") {
    UINTN Size = 0;
    const EFI_STATUS Status = Strings->GetString(Strings, Language, Handle, Id, nullptr, &Size, nullptr);
    if (Status != EFI_BUFFER_TOO_SMALL) {
      return Failure(Status);
    }
    std::vector<CHAR16> Text(Size / 2, u'?');
    TRY(Strings->GetString(Strings, Language, Handle, Id, Text.data(), &Size, nullptr));
    EXPECT_EQ(Text.back(), 0);
    return std::u16string(Text.begin(), Text.end() - 1);
  }

  const EFI_HII_DATABASE_PROTOCOL* Database = LocateProtocol<EFI_HII_DATABASE_PROTOCOL>().value();
  const EFI_HII_STRING_PROTOCOL* Strings = LocateProtocol<EFI_HII_STRING_PROTOCOL>().value();
};

}  // namespace hii_test
