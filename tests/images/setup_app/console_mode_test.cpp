#include "setup_app/common/console_mode.h"

#include "base/pool.h"
#include "support/machine_test.h"
#include "uefi/graphics_output.h"

namespace {

using setup::ConsoleMode;

// Its second mode has the menus' resolution but cannot be set; its third can.
struct FakeDisplay : EFI_GRAPHICS_OUTPUT_PROTOCOL {
  FakeDisplay() : EFI_GRAPHICS_OUTPUT_PROTOCOL{.Mode = &State} {
    QueryMode = [](EFI_GRAPHICS_OUTPUT_PROTOCOL* This, UINT32 Number, UINTN* Size,
                   EFI_GRAPHICS_OUTPUT_MODE_INFORMATION** Info) {
      *Size = sizeof(**Info);
      *Info =
          Must(New<EFI_GRAPHICS_OUTPUT_MODE_INFORMATION>(static_cast<FakeDisplay*>(This)->Modes.at(Number)))
              .release();
      return EFI_SUCCESS;
    };
    SetMode = [](EFI_GRAPHICS_OUTPUT_PROTOCOL* This, UINT32 Number) {
      if (Number == 1) {
        return EFI_DEVICE_ERROR;
      }
      This->Mode->Mode = Number;
      This->Mode->Info = &static_cast<FakeDisplay*>(This)->Modes.at(Number);
      return EFI_SUCCESS;
    };
  }

  std::array<EFI_GRAPHICS_OUTPUT_MODE_INFORMATION, 3> Modes{{{0, 1024, 768}, {0, 800, 600}, {0, 800, 600}}};
  EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE State{.MaxMode = 3, .Info = &Modes[0]};
};

class ConsoleModeTest : public MachineTest {
public:
  void AttachDisplay() { Machine().Install<EFI_GRAPHICS_OUTPUT_PROTOCOL>(gST->ConsoleOutHandle, Display); }
  void TearDown() override { ExpectNoLeaks(); }

  FakeDisplay Display;
  setup::ConsoleModes Modes;
};

TEST_F(ConsoleModeTest, ChangesTheResolutionAndBack) {
  AttachDisplay();
  Modes.RecordBootConsoleMode();
  EXPECT_OK(Modes.SwitchConsoleMode(ConsoleMode::Setup));
  EXPECT_EQ(Display.State.Mode, 2u);
  EXPECT_OK(Modes.SwitchConsoleMode(ConsoleMode::Boot));
  EXPECT_EQ(Display.State.Mode, 0u);
  EXPECT_EQ(setup::gConfiguredConsoleMode.Pixels.Horizontal, 1024u);
}

TEST_F(ConsoleModeTest, AtTheSameResolutionOnlyTheTextModeChanges) {
  AttachDisplay();
  EXPECT_OK(Display.SetMode(&Display, 2));
  EXPECT_OK(gST->ConOut->SetMode(gST->ConOut, 1));
  Modes.RecordBootConsoleMode();
  EXPECT_OK(Modes.SwitchConsoleMode(ConsoleMode::Setup));
  EXPECT_EQ(Screen().RowCount(), 25u);
  EXPECT_OK(Modes.SwitchConsoleMode(ConsoleMode::Boot));
  EXPECT_EQ(Screen().RowCount(), 50u);
}

TEST_F(ConsoleModeTest, AConsoleThatHadNoGraphicsIsLeftAlone) {
  Modes.RecordBootConsoleMode();
  EXPECT_EQ(Modes.SwitchConsoleMode(ConsoleMode::Setup), EFI_UNSUPPORTED);
  AttachDisplay();
  EXPECT_EQ(Modes.SwitchConsoleMode(ConsoleMode::Boot), EFI_UNSUPPORTED);
}

}  // namespace
