#include "form_painter/display/library.h"

#include "hii/string_package.h"

namespace painter {
namespace {

constexpr EFI_GUID gFormPainterLibStringsGuid = "99FDC8FD-849B-4EBA-AD13-FB9699C90A4D"_guid;
constexpr auto Packages = StringPackages<EnglishAndFrench, CdlMsg::Table>();

constinit StringTable gLibraryStrings;

}  // namespace

bool CdlIsReady() { return static_cast<bool>(gLibraryStrings); }

ZStringView CdlString(StringId Id) { return gLibraryStrings[Id]; }

}  // namespace painter

// A constructor that failed would stop the machine, so it is the driver's entry that reports the failure.
EFI_STATUS CustomizedDisplayConstructor(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  using namespace painter;
  gLibraryStrings = OrEmpty(StringTable::Load(gFormPainterLibStringsGuid, Packages, CdlMsg::SaveHint));
  return EFI_SUCCESS;
}

void CustomizedDisplayDestructor() { painter::gLibraryStrings = {}; }
