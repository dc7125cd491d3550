// A grid of characters with attributes and a cursor. Every change is repeated to a back end.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "host/devices/console_back_end.h"

namespace host {

class Screen {
public:
  static constexpr UINT8 DefaultAttribute = EFI_LIGHTGRAY;

  struct Cell {
    CHAR16 Character = u' ';
    UINT8 Attribute = DefaultAttribute;

    UINT8 Foreground() const { return Attribute & 0x0F; }
    // In the same terms as a foreground colour.
    UINT8 Background() const { return Attribute >> 4; }
  };

  explicit Screen(ConsoleBackEnd& BackEnd) : mBackEnd(BackEnd) {}

  UINTN ColumnCount() const { return mColumns; }
  UINTN RowCount() const { return mCells.size() / mColumns; }
  Position Cursor() const { return mCursor; }
  bool IsCursorVisible() const { return mIsCursorVisible; }
  UINT8 Attribute() const { return mAttribute; }
  const Cell& At(Position Place) const { return mCells.at(Place.Row * mColumns + Place.Column); }
  // Counts the changes to the cells, so that a reader can tell whether what it took from them still holds.
  UINT64 Changes() const { return mChanges; }

  // UTF-8, without the blanks at the end of a row.
  std::string Row(UINTN Number) const;
  std::vector<std::string> Rows() const;
  // The rows down to the last that is not blank, each ended by a line feed. It holds until the next change.
  const std::string& Text() const;
  // Where the text first stands within one row. Throws std::out_of_range if nowhere.
  Position Find(std::string_view Wanted) const;
  // The cells that show this character.
  UINTN Count(CHAR16 Character) const;

  void Resize(UINTN Columns, UINTN Rows);
  void Clear();
  void SetAttribute(UINT8 Attribute);
  void ShowCursor(bool Visible);
  void MoveTo(Position Place);
  // Obeys backspace, carriage return and line feed. The cursor wraps as soon as a row's last cell is
  // written, so writing the screen's last cell scrolls.
  void Put(CHAR16 Character);
  // The same for each of them, for characters that are none of those three.
  void Put(std::u16string_view Characters);

private:
  std::u16string WholeRow(UINTN Number) const;
  void AppendRow(UINTN Number, std::string& To) const;
  void Changed();
  void MoveToColumn(UINTN Column);
  void LineFeed();

  ConsoleBackEnd& mBackEnd;
  std::vector<Cell> mCells;
  UINTN mColumns = 1;
  Position mCursor;
  UINT8 mAttribute = DefaultAttribute;
  bool mIsCursorVisible = true;
  UINT64 mChanges = 0;
  // Tests read the whole screen after each key, and often several times over. Its room is kept, so that a
  // long run that reads thousands of screens takes no fresh memory for each.
  mutable std::string mText;
  mutable bool mIsTextCurrent = false;
};

}  // namespace host
