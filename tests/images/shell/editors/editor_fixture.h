// Keys in, screens and saved bytes out. Rows and columns count from 0, as the console's do.
#pragma once

#include <gmock/gmock.h>

#include "host/devices/simple_pointer.h"
#include "support/shell_fixture.h"

using namespace std::string_literals;

class EditorTest : public ShellTest {
public:
  static constexpr UINTN BottomRow = 24;
  static constexpr UINT8 Swapped = EFI_BACKGROUND_LIGHTGRAY;

  std::string Title() { return Screen().Row(0); }
  std::string Bottom() { return Screen().Row(BottomRow); }
  std::pair<int, int> CursorRowAndColumn() { return {Screen().Cursor().Row, Screen().Cursor().Column}; }

  // The status bar without its hint, after the keys.
  std::string StatusAfter(std::string_view Keys) {
    Type(Keys);
    std::string Text = Bottom().substr(0, Bottom().find('|'));
    Text.erase(Text.find_last_not_of(' ') + 1);
    return Text.erase(0, Text.find_first_not_of(' '));
  }

  // The same without the text editor's position.
  std::string MessageAfter(std::string_view Keys) {
    const std::string Text = StatusAfter(Keys);
    if (Bottom().starts_with("  ") || !Bottom().starts_with(' ')) {
      return Text;
    }
    return Text.substr(std::min(Text.find_first_not_of(' ', Text.find(' ')), Text.size()));
  }

  // The characters of a row that have their colours exchanged.
  std::string Highlighted(UINTN Row) {
    std::string Text;
    for (UINTN Column = 0; Column < Screen().ColumnCount(); ++Column) {
      const host::Screen::Cell Cell = Screen().At({.Column = Column, .Row = Row});
      Text += Cell.Attribute == Swapped ? std::string(1, static_cast<char>(Cell.Character)) : "";
    }
    return Text;
  }

  // Leaves the editor, and answers the question if there is one.
  void Quit(std::string_view Save = "n") {
    Answer("{Ctrl-Q}");
    if (!IsAtPrompt()) {
      Answer(Save);
    }
    ASSERT_TRUE(IsAtPrompt()) << Screen().Text();
    EXPECT_EQ(LastError(), SHELL_SUCCESS);
  }

  struct Edit {
    std::string Before;
    std::string Keys;
    std::string After;
  };

  void ExpectEdits(const std::string& Command, const std::vector<Edit>& Edits) {
    for (const Edit& Case : Edits) {
      SCOPED_TRACE(Case.Keys);
      Volume().Write("a", Case.Before);
      Run(Command + " a");
      Type(Case.Keys);
      ASSERT_NO_FATAL_FAILURE(Quit("y"));
      EXPECT_EQ(Volume().Snapshot(), (std::map<std::string, std::string>{{"a", Case.After}}));
    }
  }

  void ExpectMessages(const std::vector<std::pair<std::string, std::string>>& Steps) {
    for (const auto& [Keys, Message] : Steps) {
      EXPECT_EQ(MessageAfter(Keys), Message) << "after " << Keys;
    }
  }

  void AttachPointer() { mPointer = &Machine().Attach<host::SimplePointer>(); }

  // 50 mm cross the screen.
  void MovePointer(INT32 Columns, INT32 Rows, bool LeftButton = false) {
    constexpr INT32 CountsAcross = 50 * host::SimplePointer::CountsPerMillimetre;
    mPointer->Move(Columns * (CountsAcross / 80), Rows * (CountsAcross / 25), LeftButton);
    Settle();
  }

protected:
  host::SimplePointer* mPointer = nullptr;
};
