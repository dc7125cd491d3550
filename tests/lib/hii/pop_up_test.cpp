/*
 * Checks pop-up boxes drawn on a simulated text console. One test leaves a box waiting for a key
 * and looks at the screen meanwhile, another overfills the screen, and the last measures text that
 * mixes narrow and wide glyphs. Where the box goes and where text is cut follow from the widths
 * measured.
 */
#include "hii/pop_up.h"

#include "support/machine_test.h"

namespace {

using PopUpTest = MachineTest;

TEST_F(PopUpTest, TheBoxIsCentredAndWaitsForAKeyWithTheConsoleAsItWas) {
  Ignore(gST->ConOut->SetCursorPosition(gST->ConOut, 3, 2));
  const SIMPLE_TEXT_OUTPUT_MODE Before = *gST->ConOut->Mode;
  EFI_INPUT_KEY Key{};
  // Start comes back while the box still waits, so the screen can be examined before Type supplies
  // the key.
  Start([&] { Key = ShowPopUpAndWaitForKey(EFI_YELLOW, {u"ab", u"a longer line", u""}); });

  // The longest line has 13 characters and the borders add two, so 65 of 80 columns are free and
  // 32 go to the left.
  const std::string Indent(32, ' ');
  EXPECT_EQ(Screen().Text(), std::string(9, '\n') + Indent + "┌─────────────┐\n" + Indent +
                                 "│     ab      │\n" + Indent + "│a longer line│\n" + Indent +
                                 "│             │\n" + Indent + "└─────────────┘\n");
  EXPECT_EQ(Screen().At(Screen().Find("ab")).Attribute, EFI_YELLOW);
  const SIMPLE_TEXT_OUTPUT_MODE& After = *gST->ConOut->Mode;
  EXPECT_EQ(std::tuple(After.CursorColumn, After.CursorRow, After.Attribute, After.CursorVisible),
            std::tuple(3, 2, Before.Attribute, Before.CursorVisible));

  EXPECT_TRUE(IsRunning());
  Type("x");
  EXPECT_EQ(Key.UnicodeChar, u'x');
}

TEST_F(PopUpTest, WhatDoesNotFitIsCutToTheUsualScreenIfItsSizeIsUnknown) {
  gST->ConOut->QueryMode = [](auto*, UINTN, UINTN* Columns, UINTN*) {
    *Columns = 1;
    return EFI_DEVICE_ERROR;
  };
  const std::u16string Long(100, u'w');
  const std::u16string_view A = u"a";
  ShowPopUpMessageBox(EFI_WHITE,
                      {Long, A, A, A, A, A, A, A, A, A, A, A, A, A, A, A, A, A, A, A, A, u"last", u"lost"});
  EXPECT_EQ(Screen().Row(1), "│" + std::string(75, 'w') + "...│");
  EXPECT_EQ(Screen().Find("last").Row, 22U);
  EXPECT_TRUE(Screen().Row(23).starts_with("└─"));
  EXPECT_EQ(Screen().Row(24), "");
}

TEST_F(PopUpTest, WideGlyphsTakeTwoColumnsAndMarkersNone) {
  const std::u16string_view Text = u"x\uFFF1AB\uFFF0y";
  EXPECT_EQ(ConsoleStringDisplayWidth(Text).Columns, 6U);
  // x takes one column, the marker none and A two. B would make five, so three characters fit into
  // four columns.
  EXPECT_EQ(ConsoleStringDisplayWidth(Text, 4).Length, 3U);
}

}  // namespace
