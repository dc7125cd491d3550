// mode: lists the text modes of the console, or switches to one.
#include "base/services.h"
#include "shell/commands/debug/commands.h"
#include "uefi/console.h"

namespace shell::debug {
namespace {

constexpr CHAR8 Page[] = {
#embed "mode.man"
};

struct ScreenSize {
  UINTN Columns = 0;
  UINTN Rows = 0;

  friend bool operator==(ScreenSize, ScreenSize) = default;
};

// Nothing for a mode that the console cannot show.
std::optional<ScreenSize> SizeOfMode(INT32 Mode) {
  ScreenSize Size;
  const EFI_STATUS Status = gST->ConOut->QueryMode(gST->ConOut, Mode, &Size.Columns, &Size.Rows);
  return IsError(Status) ? std::nullopt : std::optional(Size);
}

void ListModes(const Invocation& Call) {
  Call.Print(Msg::ModeListTitle);
  for (INT32 Mode = 0; Mode < gST->ConOut->Mode->MaxMode; ++Mode) {
    if (const std::optional<ScreenSize> Size = SizeOfMode(Mode)) {
      Call.Print(Msg::ModeListRow, Size->Columns, Size->Rows, Mode == gST->ConOut->Mode->Mode ? u'*' : u' ');
    }
  }
}

SHELL_STATUS ModeCommandHandler(Invocation& Call) {
  if (Call.Arguments().empty()) {
    ListModes(Call);
    return SHELL_SUCCESS;
  }
  TRY(Call.Expect(Exactly(2)));
  const Result<UINT64> Columns = Call.Number(Call.Arguments()[0]);
  const Result<UINT64> Rows = Call.Number(Call.Arguments()[1]);
  for (INT32 Mode = 0; Columns && Rows && Mode < gST->ConOut->Mode->MaxMode; ++Mode) {
    if (SizeOfMode(Mode) == ScreenSize{*Columns, *Rows}) {
      return IsError(gST->ConOut->SetMode(gST->ConOut, Mode))
                 ? Call.Fail(SHELL_DEVICE_ERROR, Msg::CannotChangeMode)
                 : SHELL_SUCCESS;
    }
  }
  return Call.Refuse(Msg::NoMatchingMode);
}

}  // namespace

constexpr CommandDescription ModeCommand{
    .Name = u"mode",
    .Handler = ModeCommandHandler,
    .Help = {Msg::ModePage, Page},
    .Arguments = AtMost(2),
};

}  // namespace shell::debug
