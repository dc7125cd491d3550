#include "shell/framework/driver_names.h"

#include "base/protocol.h"
#include "base/variable.h"
#include "shell/framework/shortage.h"
#include "uefi/driver_model.h"

namespace shell {

Result<const CHAR16*> DriverNameBy(const EFI_GUID& Protocol, EFI_HANDLE Driver, std::string_view Language) {
  auto* Names = static_cast<ComponentNameInterface*>(TRY(ProtocolOn(Driver, Protocol)));
  const AsciiString Best = TRY(NoteShortage(HandleParsingBestLanguage(Names->SupportedLanguages, Language)));
  const CHAR16* Name = nullptr;
  TRY(Names->GetDriverName(Names, Best.c_str(), &Name));
  return Name;
}

Result<AsciiString> HandleParsingBestLanguage(AsciiZStringView Supported, std::string_view Wanted,
                                              LanguageForm Form) {
  const AsciiString Platform =
      OrEmptyNoted(ReadGlobalAsciiVariable(Form == LanguageForm::Iso639 ? u"Lang" : u"PlatformLang"));
  const auto Best = PickBestLanguage(Supported, Form, {Wanted, Platform, Supported});
  if (!Best) {
    return Failure(EFI_NOT_FOUND);
  }
  return AsciiString::Copy(*Best);
}

const CHAR16* HandleParsingDriverName(EFI_HANDLE Driver, std::string_view Language) {
  const Result<const CHAR16*> Name = DriverNameBy(EFI_COMPONENT_NAME2_PROTOCOL::Guid, Driver, Language);
  return Name ? *Name : OrEmpty(DriverNameBy(EFI_COMPONENT_NAME_PROTOCOL::Guid, Driver, Language));
}

}  // namespace shell
