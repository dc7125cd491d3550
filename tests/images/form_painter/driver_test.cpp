#include "painter_fixture.h"
#include "support/stand_in.h"

namespace {

class Driver : public PainterTest {
protected:
  using Registration = std::tuple<UINT16, UINT32, UINT16, Text>;

  Driver() {
    Registered.clear();
    InstallStandIn(Browser);
    ForgetLeaks();
  }

  // The protocol holds a plain function pointer, so this is static and records into a static list,
  // which the constructor empties for each test. The help text is the callee's to free, and the
  // tuple must copy it first.
  static EFI_STATUS RegisterHotKey(const EFI_INPUT_KEY* Key, UINT32 Action, UINT16 DefaultId,
                                   const CHAR16* Help) {
    Registered.emplace_back(Key->ScanCode, Action, DefaultId, Help);
    FreePool(Help);
    return EFI_SUCCESS;
  }

  static inline std::vector<Registration> Registered;
  static inline FORM_BROWSER_HOTKEY_PROTOCOL Browser{.RegisterHotKey = RegisterHotKey};
};

TEST_F(Driver, RegistersItsHotKeysInThePlatformsLanguage) {
  UseFrench();
  Painter();
  EXPECT_EQ(Registered, (std::vector<Registration>{{0x14, 4, 0, u"F10=Économiser"},
                                                   {0x13, 2, 0, u"F9=Reset à Défauts"}}));
}

TEST_F(Driver, RefusesNullRecords) {
  EXPECT_EQ(Painter().ShowForm(nullptr, &Input), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Painter().ShowForm(&Form, nullptr), EFI_INVALID_PARAMETER);
}

TEST_F(Driver, UnloadsOnlyIfItsProtocolCanBeRemoved) {
  const EFI_HANDLE Image = Load("FormPainter");
  ASSERT_OK(gBS->StartImage(Image, nullptr, nullptr));
  AddAction(u"Go");
  {
    const EFI_HANDLE Handle = Must(HandlesWith<FORM_PAINTER_PROTOCOL>()).front();
    // While InUse lives, the unload is refused, and the painter must still serve a form
    // afterwards. The closing brace releases it, so the second unload succeeds.
    const auto InUse = Must(OpenedProtocol<FORM_PAINTER_PROTOCOL>::Open(Handle, gImageHandle, Handle,
                                                                        EFI_OPEN_PROTOCOL_EXCLUSIVE));
    EXPECT_EQ(gBS->UnloadImage(Image), EFI_ACCESS_DENIED);
    Complete("{F10}y");
  }
  EXPECT_OK(gBS->UnloadImage(Image));
  EXPECT_FALSE(LocateProtocol<FORM_PAINTER_PROTOCOL>());
}

TEST_F(Driver, CloseDisplayClearsTheScreenAndTheNextFormFillsItAgain) {
  AddAction(u"Go", u"Help");
  Complete("{Esc}");
  const std::string Page = Screen().Text();
  Painter().CloseDisplay();
  EXPECT_EQ(Screen().Text(), "");
  Complete("{Esc}");
  EXPECT_EQ(Screen().Text(), Page);
  EXPECT_EQ(Highlight(), "Go");
}

TEST_F(Driver, StartsWhollyOrNotAtAllWithoutMemory) {
  EFI_HANDLE Image = nullptr;
  ForEachFault(
      Fault::Allocation, [&] { Image = Load("FormPainter"); },
      [&] { Status = gBS->StartImage(Image, nullptr, nullptr); },
      [&] {
        EXPECT_EQ(LocateProtocol<FORM_PAINTER_PROTOCOL>().has_value(), Status == EFI_SUCCESS);
        // StartImage itself unloads a driver whose entry point fails, so only a started one is
        // unloaded here. Left in place, its protocol would be found in the next round.
        if (Status == EFI_SUCCESS) {
          EXPECT_OK(gBS->UnloadImage(Image));
        }
      });
}

TEST_F(Driver, EachEditorGivesTheRightValueOrSaysThatItCouldNotWithoutMemory) {
  const auto Sweep = [&](std::string_view Keys, const Bytes& Value, UINT64 Number = 0) {
    SCOPED_TRACE(Keys);
    AddText(u"Text", u"Second");
    AddDate({2024, 2, 29});
    FORM_PAINTER_PROTOCOL& Protocol = Painter();
    ForEachFault(
        Fault::Allocation, [&] { Console().Type(std::string(Keys) + "{Enter}{Esc}{Enter}{Esc}{Esc}"); },
        [&] { Status = Protocol.ShowForm(&Form, &Input); },
        [&] {
          const std::string Output = TakeOutput();
          EXPECT_FALSE(Output.contains("mismatch"));
          // Three endings are allowed: an error that says memory ran out, a message in the output
          // if a fault did fire, or exactly the expected value. An empty Value means that Number
          // is compared as well.
          if (IsError(Status)) {
            EXPECT_EQ(Status, EFI_OUT_OF_RESOURCES);
          } else if (Output.contains("Browser met some error")) {
            EXPECT_TRUE(FaultFired());
          } else {
            EXPECT_EQ(InputBytes(), Value);
            EXPECT_TRUE(!Value.empty() || InputNumber() == Number);
          }
          // The result's buffer belongs to the caller. Input is reset and unread keys are drained,
          // so that no round inherits anything from the one before.
          FreePool(std::exchange(Input, {}).InputValue.Buffer);
          for (EFI_INPUT_KEY Key; Console().UnreadKeys() != 0;) {
            Ignore(gST->ConIn->ReadKeyStroke(gST->ConIn, &Key));
          }
        });
    NewForm();
  };
  AddOrderedList({{u"One", 1}, {u"Two", 2}}, 2, {1, 2});
  Sweep("{Enter}-{Enter}", {2, 1});
  AddOneOf({{u"One", 1}, {u"Two", 2}}, 1);
  Sweep("{Enter}{Down}{Enter}", {}, 2);
  AddString(0, 3, Field(u"a", 4));
  Sweep("{Enter}b{Enter}", Field(u"ab", 4));

  AddNumeric(EFI_IFR_DISPLAY_UINT_DEC, {0, 9, 1}, 4);
  // This one-of's value and its only option name the same string, so drawing it beside the numeric
  // must not report a mismatch, whichever allocation fails.
  Statement& ByText =
      Add(EncodeOneOf(Question(u"Choice"), 0, {}), Number(EFI_IFR_TYPE_STRING, Id(u"Same").Value));
  AddOption(ByText, EncodeOption(Id(u"Only"), 0, EFI_IFR_TYPE_STRING, Id(u"Same").Value));
  Sweep("{Enter}5{Enter}", {}, 5);
}

}  // namespace
