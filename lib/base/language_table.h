// One text in several languages, as the component-name protocols keep them.
#pragma once

#include "base/language.h"
#include "base/string.h"

struct LANGUAGE_STRING_ENTRY {
  AsciiString Language;  // one code, or tags with ';' between them
  String UnicodeString;
};

using LanguageTable = Vector<LANGUAGE_STRING_ENTRY>;

// The text stays the table's. EFI_UNSUPPORTED for a language that Supported or the table lacks.
Result<ZStringView> LookupStringByLanguage(std::string_view Language, std::string_view Supported,
                                           const LanguageTable& Table, LanguageForm Form);

// EFI_INVALID_PARAMETER for an empty text, EFI_UNSUPPORTED for a language that Supported lacks, and
// EFI_ALREADY_STARTED for one that the table has.
EFI_STATUS AddStringToTable(std::string_view Language, std::string_view Supported, LanguageTable& Table,
                            std::u16string_view Text, LanguageForm Form);
