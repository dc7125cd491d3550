#include "form_painter/text/messages.h"

#include "firmware/file_guids.h"
#include "hii/string_package.h"

namespace painter {
namespace {

constexpr auto Packages = StringPackages<EnglishAndFrench, Msg::Table>();

constinit StringTable gDisplayStrings;

}  // namespace

EFI_STATUS FpInitDisplayStrings() {
  gDisplayStrings = TRY(StringTable::Load(gFormPainterImageGuid, Packages, Msg::PasswordUnsupported));
  return EFI_SUCCESS;
}

void FpFreeDisplayStrings() { gDisplayStrings = {}; }

ZStringView DisplayString(StringId Id) { return gDisplayStrings[Id]; }

Result<String> FetchDisplayString(StringId Id) { return FpGetToken(Id, gDisplayStrings.Handle()); }

}  // namespace painter
