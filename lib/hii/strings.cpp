#include "hii/strings.h"

#include <array>

#include "base/assert.h"
#include "base/language.h"
#include "base/text.h"
#include "base/variable.h"

namespace {

// Most texts are short, and a page is drawn from hundreds of them, so Fetch is offered room for a short one
// first. Only a longer one needs a second call, with the size that the first gave.
template <typename Char>
Result<BasicString<Char>> FetchText(FunctionRef<EFI_STATUS(Char*, UINTN*)> Fetch) {
  std::array<Char, 96> Short;
  UINTN Size = sizeof(Short);
  const EFI_STATUS Status = Fetch(Short.data(), &Size);
  if (Status == EFI_SUCCESS) {
    const std::basic_string_view<Char> Written(Short.data(), Size / sizeof(Char));
    return BasicString<Char>::Copy(Written.substr(0, Written.find(Char{0})));
  }
  if (Status != EFI_BUFFER_TOO_SMALL) {
    return Failure(IsError(Status) ? Status : EFI_NOT_FOUND);
  }
  BasicString<Char> Text;
  TRY(Text.Resize(Size / sizeof(Char)));
  TRY(Fetch(Text.data(), &Size));
  Text.TruncateAtTerminator();
  return Text;
}

// Such a language holds keywords for programs.
bool IsConfigurationLanguage(std::string_view Language) { return Language.starts_with("x-UEFI"); }

}  // namespace

Result<AsciiString> HiiListLanguages(EFI_HII_HANDLE HiiHandle) {
  ASSERT(HiiHandle != nullptr);
  return FetchText<CHAR8>([HiiHandle](CHAR8* Text, UINTN* Size) {
    return gHiiStringProtocol->GetLanguages(gHiiStringProtocol, HiiHandle, Text, Size);
  });
}

Result<String> HiiFetchString(EFI_HII_HANDLE HiiHandle, StringId Id, std::string_view Language) {
  ASSERT(Id.Value != 0);
  return HiiFetchStringIn(HiiHandle, Id, TRY(HiiFetchLanguage(HiiHandle, Language)));
}

Result<AsciiString> HiiFetchLanguage(EFI_HII_HANDLE HiiHandle, std::string_view Language) {
  AsciiString Supported = TRY(HiiListLanguages(HiiHandle));

  // With one language there is nothing to choose, and most lists have only one.
  if (Supported.View().contains(';')) {
    const AsciiString Platform = OrEmpty(ReadGlobalAsciiVariable(u"PlatformLang"));
    const auto Best = PickBestLanguage(Supported, LanguageForm::Rfc4646, {Language, Platform, Supported});
    TRY(Supported.Assign(Best.value_or("")));
  }
  return Supported;
}

Result<String> HiiFetchStringIn(EFI_HII_HANDLE HiiHandle, StringId Id, const AsciiString& Language) {
  ASSERT(Id.Value != 0);
  return FetchText<CHAR16>([&](CHAR16* Text, UINTN* Size) {
    return gHiiStringProtocol->GetString(gHiiStringProtocol, Language.c_str(), HiiHandle, Id.Value, Text,
                                         Size, nullptr);
  });
}

Result<StringId> HiiUpdateString(EFI_HII_HANDLE HiiHandle, StringId Id, ZStringView Text,
                                 std::string_view Languages) {
  ASSERT(HiiHandle != nullptr);
  const AsciiString Chosen =
      TRY(Languages.empty() ? HiiListLanguages(HiiHandle) : AsciiString::Copy(Languages));

  bool Written = false;
  for (const std::string_view Entry : Split(Chosen.View(), ';')) {
    if (Languages.empty() && IsConfigurationLanguage(Entry)) {
      continue;
    }
    const AsciiString Language = TRY(AsciiString::Copy(Entry));
    EFI_HII_STRING_PROTOCOL* const Strings = gHiiStringProtocol;
    TRY(Id ? Strings->SetString(Strings, HiiHandle, Id.Value, Language.c_str(), Text.c_str(), nullptr)
           : Strings->NewString(Strings, HiiHandle, &Id.Value, Language.c_str(), nullptr, Text.c_str(),
                                nullptr));
    Written = true;
  }
  if (!Written) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  return Id;
}
