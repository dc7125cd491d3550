#include "base/language_table.h"

#include "base/text.h"

namespace {

constexpr UINTN CodeLength = 3;

bool LanguageCodeEquals3(std::string_view First, std::string_view Second) {
  return First.substr(0, CodeLength) == Second.substr(0, CodeLength);
}

bool IsSupported(std::string_view Language, std::string_view Supported, LanguageForm Form) {
  if (Form == LanguageForm::Iso639) {
    for (UINTN Start = 0; Start < Supported.size(); Start += CodeLength) {
      if (LanguageCodeEquals3(Language, Supported.substr(Start))) {
        return true;
      }
    }
    return false;
  }
  for (const std::string_view Tag : Split(Supported, ';')) {
    if (Tag == Language) {
      return true;
    }
  }
  return false;
}

const LANGUAGE_STRING_ENTRY* FindEntry(const LanguageTable& Table, std::string_view Language) {
  for (const LANGUAGE_STRING_ENTRY& Entry : Table) {
    for (const std::string_view Tag : Split(Entry.Language.View(), ';')) {
      if (Language.starts_with(Tag)) {
        return &Entry;
      }
    }
  }
  return nullptr;
}

}  // namespace

Result<ZStringView> LookupStringByLanguage(std::string_view Language, std::string_view Supported,
                                           const LanguageTable& Table, LanguageForm Form) {
  const LANGUAGE_STRING_ENTRY* Entry =
      IsSupported(Language, Supported, Form) ? FindEntry(Table, Language) : nullptr;
  if (Entry == nullptr) {
    return Failure(EFI_UNSUPPORTED);
  }
  return Entry->UnicodeString.View();
}

EFI_STATUS AddStringToTable(std::string_view Language, std::string_view Supported, LanguageTable& Table,
                            std::u16string_view Text, LanguageForm Form) {
  if (Text.empty()) {
    return EFI_INVALID_PARAMETER;
  }
  if (!IsSupported(Language, Supported, Form)) {
    return EFI_UNSUPPORTED;
  }
  if (FindEntry(Table, Language) != nullptr) {
    return EFI_ALREADY_STARTED;
  }
  LANGUAGE_STRING_ENTRY Entry;
  TRY(Entry.Language.Assign(Language));
  TRY(Entry.UnicodeString.Assign(Text));
  return Table.Append(std::move(Entry));
}
