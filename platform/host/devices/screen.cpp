/*
 * Keeps a grid of character cells with a cursor and a current attribute, and passes each change on
 * to a back end that shows it. Output enters through Put, which fills cells and uses MoveToColumn
 * and LineFeed to wrap and scroll. Tests read the grid back as rows, counts, positions or the
 * whole text. The text is cached, so whatever alters a cell must call Changed.
 */
#include "host/devices/screen.h"

#include <algorithm>
#include <span>
#include <stdexcept>

#include "host/devices/utf8.h"

namespace host {

// Tests read the screen after every key, so a row is copied in one piece.
std::u16string Screen::WholeRow(UINTN Number) const {
  if (Number >= RowCount()) {
    throw std::out_of_range("there is no row " + std::to_string(Number));
  }
  const auto Cells = std::span(mCells).subspan(Number * mColumns, mColumns);
  // Blanks at the end stay, so an index into the result is a column.
  std::u16string Characters(mColumns, u' ');
  std::ranges::transform(Cells, Characters.begin(), &Cell::Character);
  return Characters;
}

// Tests read the screen after every key, so a row is encoded straight from its cells, without its blanks at
// the end.
void Screen::AppendRow(UINTN Number, std::string& To) const {
  if (Number >= RowCount()) {
    throw std::out_of_range("there is no row " + std::to_string(Number));
  }
  const UINTN Start = To.size();
  // Makes room for the longest encoding of every cell, so the loop can write through a bare
  // pointer; the last resize cuts off what was not used. The pointer is taken after this call,
  // which may move the buffer.
  To.resize(Start + LongestUtf8Sequence * mColumns);
  char* End = To.data() + Start;
  for (const Cell& Each : std::span(mCells).subspan(Number * mColumns, mColumns)) {
    const CHAR16 Character = Each.Character;
    End = Character < 0x80 ? (*End = static_cast<char>(Character), End + 1) : EncodeUtf8(Character, End);
  }
  // Stops at Start, so a blank row takes nothing from what the string held before. No byte of a
  // longer UTF-8 sequence equals a space.
  while (End != To.data() + Start && End[-1] == ' ') {
    --End;
  }
  To.resize(static_cast<UINTN>(End - To.data()));
}

std::string Screen::Row(UINTN Number) const {
  std::string Line;
  AppendRow(Number, Line);
  return Line;
}

// Tests count the cells after every key, so this is one plain pass over them.
UINTN Screen::Count(CHAR16 Character) const {
  UINTN Found = 0;
  for (const Cell& Each : mCells) {
    Found += Each.Character == Character ? 1 : 0;
  }
  return Found;
}

std::vector<std::string> Screen::Rows() const {
  std::vector<std::string> Lines;
  for (UINTN Number = 0; Number < RowCount(); ++Number) {
    Lines.push_back(Row(Number));
  }
  return Lines;
}

const std::string& Screen::Text() const {
  if (mIsTextCurrent) {
    return mText;
  }
  mText.clear();
  // Covers the worst case of every row, so the buffer does not move while rows are appended.
  mText.reserve(LongestUtf8Sequence * mCells.size() + RowCount());
  for (UINTN Number = 0; Number < RowCount(); ++Number) {
    AppendRow(Number, mText);
    mText += '\n';
  }
  const UINTN Last = mText.find_last_not_of('\n');
  // Drops the blank rows at the end but keeps one line feed: "ab\n\n\n" has its last other
  // character at 1 and is cut to 3 characters. A blank screen gives an empty string.
  mText.resize(Last == mText.npos ? 0 : Last + 2);
  mIsTextCurrent = true;
  return mText;
}

Position Screen::Find(std::string_view Wanted) const {
  for (UINTN Number = 0; Number < RowCount(); ++Number) {
    // Rows are searched one at a time from the top, so text that wraps onto the next row is not
    // found.
    if (const UINTN Column = WholeRow(Number).find(FromUtf8(Wanted)); Column != std::u16string::npos) {
      return {Column, Number};
    }
  }
  throw std::out_of_range('"' + std::string(Wanted) + "\" is not on the screen:\n" + Text());
}

void Screen::Resize(UINTN Columns, UINTN Rows) {
  mColumns = Columns;
  mCells.resize(Columns * Rows);
  mBackEnd.SetRows(Rows);
  // The old cells would now fall in other columns, so they are blanked; this also brings the
  // cursor back inside the new size.
  Clear();
}

void Screen::Clear() {
  std::ranges::fill(mCells, Cell{u' ', mAttribute});
  Changed();
  mBackEnd.Clear();
  MoveTo({});
}

void Screen::Changed() {
  ++mChanges;
  mIsTextCurrent = false;
}

void Screen::SetAttribute(UINT8 Attribute) {
  mAttribute = Attribute;
  mBackEnd.SetAttribute(Attribute);
}

void Screen::ShowCursor(bool Visible) {
  mIsCursorVisible = Visible;
  mBackEnd.ShowCursor(Visible);
}

void Screen::MoveTo(Position Place) {
  mCursor = Place;
  mBackEnd.MoveTo(Place);
}

void Screen::MoveToColumn(UINTN Column) {
  mCursor.Column = Column;
  mBackEnd.MoveToColumn(Column);
}

void Screen::LineFeed() {
  if (mCursor.Row + 1 < RowCount()) {
    ++mCursor.Row;
  } else {
    // Moves all rows up by one: with 80 columns, cell 80 becomes cell 0. The freed row takes the
    // current attribute, and the cursor stays where it is.
    const auto LastRow = std::copy(mCells.begin() + mColumns, mCells.end(), mCells.begin());
    std::fill(LastRow, mCells.end(), Cell{u' ', mAttribute});
    Changed();
  }
  mBackEnd.LineFeed();
}

void Screen::Put(CHAR16 Character) {
  switch (Character) {
    // Backspace only moves the cursor; it erases nothing and stops at column 0.
    case u'\b': return MoveToColumn(mCursor.Column > 0 ? mCursor.Column - 1 : 0);
    case u'\r': return MoveToColumn(0);
    case u'\n': return LineFeed();
    default: break;
  }
  Put(std::u16string_view(&Character, 1));
}

// Pages are drawn in runs of hundreds of characters, so a run is written a row's part at a time.
void Screen::Put(std::u16string_view Characters) {
  while (!Characters.empty()) {
    // The cursor's column is below mColumns here, so a part has at least one character. With 80
    // columns and the cursor at 78, five characters go out as two, a wrap, and three.
    const std::u16string_view Part = Characters.substr(0, mColumns - mCursor.Column);
    const auto Cells = std::span(mCells).subspan(mCursor.Row * mColumns + mCursor.Column, Part.size());
    std::ranges::transform(Part, Cells.begin(),
                           [this](CHAR16 Character) { return Cell{Character, mAttribute}; });
    Changed();
    mBackEnd.Put(Part);
    Characters.remove_prefix(Part.size());
    mCursor.Column += Part.size();
    // Wraps as soon as the last column is filled, so a character in the bottom right corner
    // scrolls the screen. The back end is told of the wrap explicitly by these two calls.
    if (mCursor.Column == mColumns) {
      MoveToColumn(0);
      LineFeed();
    }
  }
}

}  // namespace host
