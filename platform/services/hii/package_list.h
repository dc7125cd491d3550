// The database's own copy of one package list. Strings are indexed; other packages are kept unread.
#pragma once

#include <ranges>

#include "services/hii/string_table.h"

namespace services {

class PackageList {
public:
  // The list gains a device-path package if it has none and Driver has a path.
  // EFI_INVALID_PARAMETER for a list that is not well formed.
  static Result<PackageList> Create(ByteSpan Bytes, EFI_HANDLE Driver);

  // Replaces all packages of each type that the new list has, and keeps the rest. A failure changes nothing.
  EFI_STATUS Update(ByteSpan Bytes);

  EFI_HANDLE Driver() const { return mDriver; }

  // Changes with everything that changes what Write gives, and no two lists ever share one, so that a reader
  // can tell whether its copy still holds without a new one.
  UINT64 Revision() const { return mRevision; }

  // PackageGuid is looked at only for EFI_HII_PACKAGE_TYPE_GUID.
  bool HasPackage(UINT8 Type, const EFI_GUID* PackageGuid = nullptr) const;

  void Write(Answer& Output) const;
  // What Write writes, in bytes.
  UINTN Size() const;

  // Its string tables, in the order of their packages.
  auto Tables() const {
    return mPackages |
           std::views::filter([](const Package& Candidate) { return Candidate.Strings != nullptr; }) |
           std::views::transform([](const Package& Found) -> StringTable& { return *Found.Strings; });
  }

  // Adds a string package whose only string, id 1, is the language's name.
  Result<StringTable*> AddLanguage(std::string_view Language, std::u16string_view Name);

  // Table is one of its own; Id is not 0.
  EFI_STATUS SetString(StringTable& Table, EFI_STRING_ID Id, std::u16string_view Text);

private:
  struct Package {
    static Result<Package> Of(UINT8 Type, Buffer Bytes);

    void Write(Answer& Output) const;
    UINTN Size() const { return Strings ? Strings->PackageSize() : Bytes.size(); }
    // Whether Write gives just these bytes.
    bool WritesAs(ByteSpan Bytes) const;

    UINT8 Type;
    Buffer Bytes;
    Owned<StringTable> Strings;
  };

  static Result<PackageList> Parse(ByteSpan Bytes);
  EFI_STATUS Add(UINT8 Type, Buffer Bytes);
  EFI_STATUS Replace(Vector<Package>& Fresh, std::span<Package* const> Same);
  EFI_STATUS AddDevicePath(ByteSpan Path);
  void Changed();

  EFI_GUID mGuid{};
  EFI_HANDLE mDriver = nullptr;
  Vector<Package> mPackages;
  UINT64 mRevision = 0;
};

}  // namespace services
