// Reading and writing the strings of a published package list.
#pragma once

#include "base/string.h"
#include "hii/message.h"
#include "hii/packages.h"

// The string in Language, else in the platform's language, else in the list's first.
Result<String> HiiFetchString(EFI_HII_HANDLE HiiHandle, StringId Id, std::string_view Language = {});

// The language that HiiFetchString would fetch in now, and a string fetched in it: for many strings of one
// list, which then choose once.
Result<AsciiString> HiiFetchLanguage(EFI_HII_HANDLE HiiHandle, std::string_view Language = {});
Result<String> HiiFetchStringIn(EFI_HII_HANDLE HiiHandle, StringId Id, const AsciiString& Language);

// Sets the string in each of Languages (';' between them), or without any in every language that people
// read. An id of 0 makes a new string. Gives the id.
Result<StringId> HiiUpdateString(EFI_HII_HANDLE HiiHandle, StringId Id, ZStringView Text,
                                 std::string_view Languages = {});

// The list's languages, with ';' between them.
Result<AsciiString> HiiListLanguages(EFI_HII_HANDLE HiiHandle);
