// Asking a driver for its name.
#pragma once

#include "base/language.h"
#include "base/string.h"

namespace shell {

// Of a driver's languages: Wanted, else the platform's, else the first. EFI_NOT_FOUND if it has none.
Result<AsciiString> HandleParsingBestLanguage(AsciiZStringView Supported, std::string_view Wanted = {},
                                              LanguageForm Form = LanguageForm::Rfc4646);

// By one of the two component-name protocols. The text is the driver's, and may be null.
Result<const CHAR16*> DriverNameBy(const EFI_GUID& Protocol, EFI_HANDLE Driver, std::string_view Language);

// By the newer component-name protocol, else the older; null if neither answers. The text is the driver's.
const CHAR16* HandleParsingDriverName(EFI_HANDLE Driver, std::string_view Language = {});

}  // namespace shell
