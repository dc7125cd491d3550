#include "services/hii/strings.h"

#include "base/text.h"
#include "services/hii/database.h"

namespace services {
namespace {

using Protocol = EFI_HII_STRING_PROTOCOL;

StringTable* TableFor(const PackageList& Packages, std::string_view Language) {
  return FindIf(Packages.Tables(), [&](const StringTable& Table) {
    return std::ranges::equal(Table.Language(), Language, {}, DowncaseChar<CHAR8>, DowncaseChar<CHAR8>);
  });
}

// An id means the same in every language of a list, so the list hands ids out, and not a table.
UINTN LastIdOf(const PackageList& Packages) {
  UINTN Last = 0;
  for (const StringTable& Table : Packages.Tables()) {
    Last = std::max(Last, Table.LastId());
  }
  return Last;
}

EFI_STATUS NewString(const Protocol*, EFI_HII_HANDLE Handle, EFI_STRING_ID* Id, const CHAR8* Language,
                     const CHAR16* LanguageName, const CHAR16* Text, const EFI_FONT_INFO*) {
  if (Id == nullptr || Language == nullptr || Text == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  PackageList& Packages = *TRY(FindPackageList(Handle));
  StringTable* Table = TableFor(Packages, Language);
  if (Table == nullptr) {
    if (LanguageName == nullptr) {
      return EFI_INVALID_PARAMETER;
    }
    Table = TRY(Packages.AddLanguage(Language, LanguageName));
  }
  const auto NewId = static_cast<EFI_STRING_ID>(LastIdOf(Packages) + 1);
  if (NewId == 0) {
    return EFI_OUT_OF_RESOURCES;
  }
  TRY(Packages.SetString(*Table, NewId, Text));
  *Id = NewId;
  return EFI_SUCCESS;
}

EFI_STATUS GetString(const Protocol*, const CHAR8* Language, EFI_HII_HANDLE Handle, EFI_STRING_ID Id,
                     CHAR16* Text, UINTN* Size, EFI_FONT_INFO** Font) {
  if (Language == nullptr || Size == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  const PackageList& Packages = *TRY(FindPackageList(Handle));
  const StringTable* Table = TableFor(Packages, Language);
  if (Table == nullptr || !Table->Has(Id)) {
    const bool InAnother =
        std::ranges::any_of(Packages.Tables(), [Id](const StringTable& Other) { return Other.Has(Id); });
    return InAnother ? EFI_INVALID_LANGUAGE : EFI_NOT_FOUND;
  }
  if (Font != nullptr) {
    *Font = nullptr;
  }
  return Answer::Deliver(Text, *Size, [&](Answer& Output) { Table->WriteString(Output, Id); });
}

EFI_STATUS SetString(const Protocol*, EFI_HII_HANDLE Handle, EFI_STRING_ID Id, const CHAR8* Language,
                     const CHAR16* Text, const EFI_FONT_INFO*) {
  if (Language == nullptr || Text == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  PackageList& Packages = *TRY(FindPackageList(Handle));
  StringTable* Table = TableFor(Packages, Language);
  if (Table == nullptr || Id == 0 || Id > LastIdOf(Packages)) {
    return EFI_NOT_FOUND;
  }
  return Packages.SetString(*Table, Id, Text);
}

EFI_STATUS GetLanguages(const Protocol*, EFI_HII_HANDLE Handle, CHAR8* Languages, UINTN* Size) {
  if (Size == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  const PackageList& Packages = *TRY(FindPackageList(Handle));
  if (!Packages.HasPackage(EFI_HII_PACKAGE_STRINGS)) {
    return EFI_NOT_FOUND;
  }
  return Answer::Deliver(Languages, *Size, [&](Answer& Output) {
    std::string_view Separator;
    for (const StringTable& Table : Packages.Tables()) {
      Output.WriteBytes(BytesOf(std::exchange(Separator, ";")));
      Output.WriteBytes(BytesOf(Table.Language()));
    }
    Output.Write('\0');
  });
}

EFI_STATUS GetSecondaryLanguages(const Protocol*, EFI_HII_HANDLE Handle, const CHAR8* Primary,
                                 CHAR8* Languages, UINTN* Size) {
  if (Primary == nullptr || Size == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  const StringTable* Table = TableFor(*TRY(FindPackageList(Handle)), Primary);
  if (Table == nullptr) {
    return EFI_INVALID_LANGUAGE;
  }
  return Answer::Deliver(Languages, *Size, [&](Answer& Output) {
    Output.WriteBytes(BytesOf(Table->SecondaryLanguages()));
    Output.Write('\0');
  });
}

}  // namespace

constinit const Protocol gStrings{NewString, GetString, SetString, GetLanguages, GetSecondaryLanguages};

}  // namespace services
