#include "setup_app/common/console_mode.h"

#include "base/protocol.h"
#include "boot/launch.h"
#include "uefi/graphics_output.h"

namespace setup {
namespace {

constexpr CONSOLE_MODE_SETTINGS InitialMode{.Pixels = {800, 600}, .Text = {80, 25}};

template <typename Protocol>
Protocol* OnConsole() {
  return OrEmpty(ProtocolOn<Protocol>(gST->ConsoleOutHandle));
}

Resolution ResolutionOf(const EFI_GRAPHICS_OUTPUT_MODE_INFORMATION& Info) {
  return {Info.HorizontalResolution, Info.VerticalResolution};
}

Result<Resolution> QueryResolution(EFI_GRAPHICS_OUTPUT_PROTOCOL& Graphics, UINT32 Mode) {
  UINTN Size = 0;
  EFI_GRAPHICS_OUTPUT_MODE_INFORMATION* Info = nullptr;
  TRY(Graphics.QueryMode(&Graphics, Mode, &Size, &Info));
  return ResolutionOf(*Owned<EFI_GRAPHICS_OUTPUT_MODE_INFORMATION>(Info));
}

EFI_STATUS SetTextSize(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL& Output, TextSize Wanted) {
  if (QueryTextSize(Output, Output.Mode->Mode) != Wanted) {
    TRY(Output.SetMode(&Output, TRY(FindTextMode(Output, Wanted))));
    gConfiguredConsoleMode.Text = Wanted;
  }
  return EFI_SUCCESS;
}

// The console drivers choose their text mode when they start.
void ReconnectTextOutputs() {
  const Vector<EFI_HANDLE> Outputs = OrEmpty(HandlesWith<EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL>());
  for (const EFI_HANDLE Output : Outputs) {
    Ignore(gBS->DisconnectController(Output, nullptr, nullptr));
  }
  for (const EFI_HANDLE Output : Outputs) {
    Ignore(gBS->ConnectController(Output, nullptr, nullptr, true));
  }
}

}  // namespace

constinit CONSOLE_MODE_SETTINGS gSetupConsoleMode = InitialMode;
constinit CONSOLE_MODE_SETTINGS gConfiguredConsoleMode = InitialMode;

Result<TextSize> QueryTextSize(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL& Output, UINTN Mode) {
  TextSize Size;
  TRY(Output.QueryMode(&Output, Mode, &Size.Columns, &Size.Rows));
  return Size;
}

Result<UINTN> FindTextMode(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL& Output, TextSize Wanted) {
  for (INT32 Mode = 0; Mode < Output.Mode->MaxMode; ++Mode) {
    if (QueryTextSize(Output, Mode) == Wanted) {
      return Mode;
    }
  }
  return Failure(EFI_UNSUPPORTED);
}

void ConsoleModes::RecordBootConsoleMode() {
  if (const auto* Graphics = OnConsole<EFI_GRAPHICS_OUTPUT_PROTOCOL>()) {
    mBootConsoleMode.Pixels = ResolutionOf(*Graphics->Mode->Info);
  }
  if (auto* Output = OnConsole<EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL>()) {
    mBootConsoleMode.Text = OrEmpty(QueryTextSize(*Output, Output->Mode->Mode));
  }
  mSetupConsoleMode = gSetupConsoleMode;
}

EFI_STATUS ConsoleModes::SwitchConsoleMode(ConsoleMode Wanted) const {
  auto* Graphics = OnConsole<EFI_GRAPHICS_OUTPUT_PROTOCOL>();
  auto* Output = OnConsole<EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL>();
  if (Graphics == nullptr || Output == nullptr) {
    return EFI_UNSUPPORTED;
  }
  const CONSOLE_MODE_SETTINGS& Target = Wanted == ConsoleMode::Setup ? mSetupConsoleMode : mBootConsoleMode;
  for (UINT32 Mode = 0; Mode < Graphics->Mode->MaxMode; ++Mode) {
    if (QueryResolution(*Graphics, Mode) != Target.Pixels) {
      continue;
    }
    if (ResolutionOf(*Graphics->Mode->Info) == Target.Pixels) {
      return SetTextSize(*Output, Target.Text);
    }
    if (!IsError(Graphics->SetMode(Graphics, Mode))) {
      gConfiguredConsoleMode = Target;
      ReconnectTextOutputs();
      return EFI_SUCCESS;
    }
  }
  return EFI_UNSUPPORTED;
}

void ConsoleModes::Launch(LOAD_OPTION_RECORD& Option) const {
  Ignore(gST->ConOut->ClearScreen(gST->ConOut));
  Ignore(SwitchConsoleMode(ConsoleMode::Boot));
  EfiBootManagerLaunchBootOption(Option);
  Ignore(SwitchConsoleMode(ConsoleMode::Setup));
}

}  // namespace setup
