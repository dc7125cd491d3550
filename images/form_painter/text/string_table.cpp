#include "form_painter/text/string_table.h"

#include "form_painter/text/messages.h"

namespace painter {

Result<String> FpGetToken(StringId Id, EFI_HII_HANDLE HiiHandle) { return FormStrings(HiiHandle).Fetch(Id); }

Result<String> FormStrings::Fetch(StringId Id) {
  if (Id && mHiiHandle != nullptr) {
    Result<String> Text = FetchInLanguage(Id);
    if (Text || Text.error() == EFI_OUT_OF_RESOURCES) {
      return Text;
    }
  }
  constexpr std::u16string_view Fallback = Msg::MissingString.English;
  return String::Copy(Fallback);
}

// A lack of memory is not kept as the answer, since the next string may find some.
Result<String> FormStrings::FetchInLanguage(StringId Id) {
  if (!mLanguage || (!*mLanguage && mLanguage->error() == EFI_OUT_OF_RESOURCES)) {
    mLanguage = HiiFetchLanguage(mHiiHandle);
  }
  return *mLanguage ? HiiFetchStringIn(mHiiHandle, Id, **mLanguage) : Failure(mLanguage->error());
}

Result<StringTable> StringTable::Load(const EFI_GUID& PackageListGuid, ByteSpan Packages, StringId Last) {
  StringTable Table;
  Table.mPackages = TRY(HiiPublishPackages(PackageListGuid, gImageHandle, {Packages}));
  // All in the one language, chosen once: choosing reads the list's languages and may read a variable.
  FormStrings Texts(Table.Handle());
  for (EFI_STRING_ID Id = FirstMessageId; Id <= Last.Value; ++Id) {
    TRY(Table.mTexts.Append(TRY(Texts.Fetch(StringId(Id)))));
  }
  return Table;
}

}  // namespace painter
