// SetupApp on the platform's browser and the real painter, used by keys as a person would.
#pragma once

#include "boot/boot_fixture.h"
#include "support/firmware_volume.h"

using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

class SetupTest : public BootTest {
public:
  void TearDown() override {
    Leave();
    BootTest::TearDown();
  }

  void StartDrivers() {
    if (!std::exchange(mHasDrivers, true)) {
      EXPECT_OK(StartPcdStore(*this, TestKeyUsed));
      EXPECT_OK(RunImage("FormPainter"));
      ForgetLeaks();
    }
  }

  // Shows the front page.
  void Open() {
    StartDrivers();
    Start("SetupApp");
  }

  // From any page, discarding whatever is unsaved.
  void Leave() {
    for (int Step = 0; Step < 12 && IsRunning(); ++Step) {
      if (!PopUpShows(BrowserFailed) && Shows("Continue") && Shows("Reset\n")) {
        TryChoose("Continue");
      } else {
        const std::string Before = Page();
        StepBack();
        // The front page ignores Esc, and a long statement can push its Continue out of sight below.
        if (IsRunning() && Page() == Before) {
          TryChoose("Continue");
        }
      }
    }
    ASSERT_FALSE(IsRunning()) << Page();
  }

  // Closes a message or a pop-up, or leaves the form without saving. A message's answer that changes nothing
  // was given to the same words in a list of options, which Esc closes.
  void StepBack() {
    if (PopUpShows(ResetAsked)) {
      // A reset drops SetupApp's frames as a power cut would, with what they held.
      ExpectStop(StopReason::Reset, [&] { Type("{Enter}"); });
      ForgetLeaks();
      return;
    }
    const char* Answer = PopUpShows(BrowserFailed) ? "{Enter}"
                         : PopUpShows("'N'")       ? "n"
                         : PopUpShows(SaveFailed)  ? "d"
                                                   : nullptr;
    if (Answer) {
      const std::string Before = Page();
      Type(Answer);
      if (!IsRunning() || Page() != Before) {
        return;
      }
    }
    Type("{Esc}");
  }

  // Whether a pop-up's colours show the text, below the title: a driver's strings can hold the same words.
  bool PopUpShows(std::string_view Text) {
    if (!Shows(Text)) {
      return false;
    }
    const std::u16string Wanted = host::FromUtf8(Text);
    for (UINTN Row = FirstRow; Row < Screen().RowCount(); ++Row) {
      const std::u16string Line = host::FromUtf8(Screen().Row(Row));
      for (auto At = Line.find(Wanted); At != std::u16string::npos; At = Line.find(Wanted, At + 1)) {
        if (Screen().At({At, Row}).Background() == EFI_BLUE) {
          return true;
        }
      }
    }
    return false;
  }

  const std::string& Page() { return Screen().Text(); }
  bool Shows(std::string_view Text) { return Page().contains(Text); }

  // The row of the highlighted question, without its help; a question is found by its prompt, though it is
  // its value that is highlighted.
  std::string Highlighted() {
    for (UINTN Row = FirstRow; Row < FooterRow; ++Row) {
      for (UINTN Column = 0; Column < HelpColumn; ++Column) {
        if (Screen().At({Column, Row}).Background() == EFI_BLACK) {
          return host::ToUtf8(host::FromUtf8(Screen().Row(Row)).substr(0, HelpColumn));
        }
      }
    }
    return {};
  }
  bool IsAt(std::string_view Text) { return Highlighted().contains(Text); }

  bool TryChoose(std::string_view Text) {
    for (int Step = 0; Step < 30 && IsRunning(); ++Step) {
      if (IsAt(Text)) {
        Type("{Enter}");
        return true;
      }
      Type("{Down}");
    }
    return false;
  }

  void Choose(std::initializer_list<std::string_view> Entries) {
    for (const std::string_view Entry : Entries) {
      if (!TryChoose(Entry)) {
        throw std::runtime_error("cannot choose " + std::string(Entry) + " on\n" + Page());
      }
    }
  }

  // Whether the texts stand on the page in this order.
  testing::AssertionResult Lists(std::initializer_list<std::string_view> Texts) {
    const std::string Whole = Page();
    UINTN Position = 0;
    for (const std::string_view Text : Texts) {
      Position = Whole.find(Text, Position);
      if (Position == std::string::npos) {
        return testing::AssertionFailure() << Text << " is missing or out of place on\n" << Whole;
      }
      Position += Text.size();
    }
    return testing::AssertionSuccess();
  }

  void PutOptionWith(std::u16string_view Name, std::u16string_view Description, UINT32 Attributes) {
    PutGlobal(Name, ToBytes(Must(EncodeLoadOption(Attributes, Description, PathOf("Pci(1,0)")))));
  }

  // Boot0001 to Boot0003, and the hidden Boot0009 in their midst.
  void PutFourOptions() {
    PutOption(u"Boot0001", u"First");
    PutOption(u"Boot0002", u"Second");
    PutOption(u"Boot0003", u"Third");
    PutOptionWith(u"Boot0009", u"Hidden", LOAD_OPTION_ACTIVE | LOAD_OPTION_HIDDEN);
    PutOrder({1, 9, 2, 3});
  }

  // A volume labelled DISK. Options that are stored beforehand come before its automatic one.
  TemporaryVolume& AddDiskWithShell() {
    TemporaryVolume& Volume = AddVolume({.Label = u"DISK"});
    const Bytes Shell = ImageBytes("Shell");
    Volume.Write("efi/tools/Shell.efi", std::string(Shell.begin(), Shell.end()));
    return Volume;
  }

  static constexpr std::string_view SaveFailed = "Failed to Save";
  static constexpr std::string_view BrowserFailed = "Press ENTER to continue";
  // What SetupApp asks as it leaves, where a driver's change needs a reset.
  static constexpr std::string_view ResetAsked = "Press ENTER to reset";
  static constexpr std::string_view Maintenance = "Boot Maintenance Manager";
  static constexpr std::string_view Commit = "Commit Changes";

  bool TestKeyUsed = false;

private:
  static constexpr UINTN FirstRow = 3;
  static constexpr UINTN FooterRow = 20;
  static constexpr UINTN HelpColumn = 56;

  bool mHasDrivers = false;
};
