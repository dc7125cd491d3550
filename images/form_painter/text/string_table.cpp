#include "form_painter/text/string_table.h"

#include "form_painter/text/messages.h"

namespace painter {

Result<String> FpGetToken(StringId Id, EFI_HII_HANDLE HiiHandle) {
  if (Id && HiiHandle != nullptr) {
    Result<String> Text = HiiFetchString(HiiHandle, Id);
    if (Text || Text.error() == EFI_OUT_OF_RESOURCES) {
      return Text;
    }
  }
  constexpr std::u16string_view Fallback = Msg::MissingString.English;
  return String::Copy(Fallback);
}

Result<StringTable> StringTable::Load(const EFI_GUID& PackageListGuid, ByteSpan Packages, StringId Last) {
  StringTable Table;
  Table.mPackages = TRY(HiiPublishPackages(PackageListGuid, gImageHandle, {Packages}));
  for (EFI_STRING_ID Id = FirstMessageId; Id <= Last.Value; ++Id) {
    TRY(Table.mTexts.Append(TRY(FpGetToken(StringId(Id), Table.Handle()))));
  }
  return Table;
}

}  // namespace painter
