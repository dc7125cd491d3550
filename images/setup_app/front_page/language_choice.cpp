#include "setup_app/front_page/language_choice.h"

#include "base/text.h"
#include "base/variable.h"
#include "setup_app/common/menu.h"
#include "setup_app/front_page/app_strings.h"

namespace setup {
namespace {

constexpr std::string_view DefaultLanguageCodes = "en;fr;en-US;fr-FR";
constexpr ZStringView LanguageVariable = u"PlatformLang";
constexpr EFI_STRING_ID LanguageNameId = 1;

// No more than the question's one byte can tell apart.
Result<Vector<AsciiString>> ReadLanguageCodes() {
  const AsciiString Stored = OrEmpty(ReadGlobalAsciiVariable(u"PlatformLangCodes"));
  Vector<AsciiString> Codes;
  for (const std::string_view Code : Split(Stored.empty() ? DefaultLanguageCodes : Stored.View(), ';')) {
    if (Codes.size() <= UINT8_MAX) {
      TRY(Codes.Append(TRY(AsciiString::Copy(Code))));
    }
  }
  return Codes;
}

// Only this very language will do: the best match for "en" would be "en-US", under another name.
Result<String> PrintableNameOf(EFI_HII_HANDLE HiiHandle, AsciiZStringView Code) {
  UINTN Size = 0;
  const auto Fetch = [&](CHAR16* Text) {
    return gHiiStringProtocol->GetString(gHiiStringProtocol, Code.c_str(), HiiHandle, LanguageNameId, Text,
                                         &Size, nullptr);
  };
  if (CHAR16 Probe = 0; Fetch(&Probe) != EFI_BUFFER_TOO_SMALL) {
    return Widen(Code);
  }
  String Name;
  TRY(Name.Resize(Size / sizeof(CHAR16)));
  TRY(Fetch(Name.data()));
  Name.TruncateAtTerminator();
  return Name;
}

}  // namespace

EFI_STATUS LanguageChoice::AddLanguageChoice(EFI_HII_HANDLE HiiHandle, PageStrings& Strings,
                                             HII_OPCODE_BUFFER& Body) {
  mCodes = TRY(ReadLanguageCodes());
  const AsciiString Current = OrEmpty(ReadGlobalAsciiVariable(LanguageVariable));

  HII_OPCODE_BUFFER Options;
  for (UINTN Index = 0; Index < mCodes.size(); ++Index) {
    const bool IsCurrent = mCodes[Index] == Current;
    if (IsCurrent) {
      mCurrentLanguageIndex = static_cast<UINT8>(Index);
    }
    const StringId Name = TRY(Strings.Add(TRY(PrintableNameOf(HiiHandle, mCodes[Index]))));
    HiiAppendOneOfOptionOpCode(Options, Name, DefaultIf(IsCurrent), EFI_IFR_TYPE_NUM_SIZE_8, Index);
  }
  HiiAppendOneOfOpCode(Body, Interactive(Question, AppMsg::Language, AppMsg::LanguageHelp),
                       EFI_IFR_NUMERIC_SIZE_1, Options);
  return EFI_SUCCESS;
}

EFI_STATUS LanguageChoice::ApplyLanguageChoice(UINT8 Index) {
  if (Index >= mCodes.size()) {
    return EFI_INVALID_PARAMETER;
  }
  const ByteSpan Code = mCodes[Index].View().BytesWithTerminator();
  if (IsError(WriteVariable(LanguageVariable, EFI_GLOBAL_VARIABLE, PersistentVariable, Code))) {
    return EFI_DEVICE_ERROR;
  }
  mCurrentLanguageIndex = Index;
  return EFI_SUCCESS;
}

}  // namespace setup
