// The driver's entry and unload, and the protocol through which the form browser calls it.

#include "base/protocol.h"
#include "form_painter/display/dialog.h"
#include "form_painter/display/library.h"
#include "form_painter/display/page.h"
#include "form_painter/display_loop.h"
#include "form_painter/pop_ups.h"
#include "form_painter/text/messages.h"

namespace painter {
namespace {

EFI_STATUS FormPainterShowForm(FORM_DISPLAY_FORM* FormData, FORM_DISPLAY_USER_INPUT* UserInput) {
  if (FormData == nullptr || UserInput == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  if (FormData->BrowserStatus != FORM_BROWSER_STATUS::None) {
    return FpShowBrowserStatus(*FormData, *UserInput);
  }
  // The frame's texts and the statements' are all fetched in the one language that the first of them chooses.
  FormStrings Strings(FormData->HiiHandle);
  const EFI_SCREEN_DESCRIPTOR StatementArea = TRY(CdlDisplayPageFrame(*FormData, Strings));
  const Layout Columns = TRY(Layout::Of(StatementArea, IsModal(*FormData)));
  return FpDisplayForm({*FormData, *UserInput, Columns, std::move(Strings)});
}

void FormPainterCloseDisplay() { CdlClearDisplayPage(); }

struct HotKey {
  EFI_INPUT_KEY Key;
  UINT32 Action;
  StringId Help;
};

constexpr HotKey HotKeys[] = {
    {{SCAN_F10, CHAR_NULL}, FORM_ACTION_SUBMIT, Msg::SaveKey},
    {{SCAN_F9, CHAR_NULL}, FORM_ACTION_LOAD_DEFAULTS, Msg::DefaultsKey},
};

struct FORM_PAINTER_PRIVATE {
  UINTN Signature = Signature32("FDDV");
  InstalledProtocol Handle;
  FORM_PAINTER_PROTOCOL Protocol{FormPainterShowForm, FormPainterCloseDisplay, FormPainterConfirmChanges};

  // A browser may go on using these, so they are never freed, not even by an unload.
  std::array<const CHAR16*, std::size(HotKeys)> HotKeyTexts{};
};

constinit FORM_PAINTER_PRIVATE gPrivate;

EFI_STATUS RegisterHotKeys() {
  const FORM_BROWSER_HOTKEY_PROTOCOL* Browser = TRY(LocateProtocol<FORM_BROWSER_HOTKEY_PROTOCOL>());
  for (const HotKey& Entry : HotKeys) {
    const CHAR16*& Help = gPrivate.HotKeyTexts[&Entry - HotKeys];
    Help = TRY(TRY(FetchDisplayString(Entry.Help)).Release());
    Ignore(Browser->RegisterHotKey(&Entry.Key, Entry.Action, EFI_HII_DEFAULT_CLASS_STANDARD, Help));
  }
  return EFI_SUCCESS;
}

}  // namespace
}  // namespace painter

EFI_STATUS FormPainterEntryPoint(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  using namespace painter;
  if (!CdlIsReady()) {
    return EFI_OUT_OF_RESOURCES;
  }
  ScopeExit Undo(FpFreeDisplayStrings);
  TRY(FpInitDisplayStrings());
  gPrivate.Handle = TRY(InstalledProtocol::Install(nullptr, gPrivate.Protocol));
  Undo.Dismiss();

  // Forms work without them.
  Ignore(RegisterHotKeys());
  return EFI_SUCCESS;
}

EFI_STATUS FormPainterUnload(EFI_HANDLE) {
  TRY(painter::gPrivate.Handle.Uninstall());
  painter::FpFreeDisplayStrings();
  return EFI_SUCCESS;
}
