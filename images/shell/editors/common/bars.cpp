#include "shell/editors/common/bars.h"

#include "base/format.h"

namespace shell::editor {
namespace {

constexpr UINTN LongestName = 20;
constexpr UINTN CutNameLength = 17;
constexpr UINTN NameFieldWidth = 23;
constexpr UINTN HintWidth = 20;

// Writes one piece of a bar behind the other.
class BarWriter {
public:
  BarWriter(Screen& Display, UINTN Row) : mDisplay(Display), mPlace{Row, 1} {
    Display.EditorBlankScreenLine(Row, Style::Swapped);
  }

  UINTN Column() const { return mPlace.Column; }
  void MoveTo(UINTN Column) { mPlace.Column = Column; }
  void Write(std::u16string_view Text) { mPlace = mDisplay.Put(mPlace, Text, Style::Swapped); }

private:
  Screen& mDisplay;
  EDITOR_POSITION mPlace;
};

void WriteName(BarWriter& Bar, std::u16string_view Path) {
  const UINTN FieldEnd = Bar.Column() + NameFieldWidth;
  const std::u16string_view Name = Path.substr(Path.rfind(u'\\') + 1);
  if (Name.size() <= LongestName) {
    Bar.Write(Name);
  } else {
    Bar.Write(Name.substr(0, CutNameLength));
    Bar.Write(u"...   ");
  }
  Bar.MoveTo(FieldEnd);
}

}  // namespace

void MainTitleBarRefresh(Screen& Display, std::u16string_view Title, const TitleBarSubject& Subject) {
  BarWriter Bar(Display, Screen::TitleRow);
  Bar.Write(Title);
  Bar.Write(u" ");
  if (Subject.FileName.empty()) {
    return;
  }
  WriteName(Bar, Subject.FileName);
  if (Subject.FileType == FileTypeAscii || Subject.FileType == FileTypeUnicode) {
    Bar.Write(Subject.FileType == FileTypeAscii ? u"     ASCII     " : u"     UNICODE   ");
    Bar.Write(Subject.ReadOnly ? u"ReadOnly   " : u"           ");
  } else if (Subject.FileType != FileTypeFileBuffer) {
    Bar.Write(ShortText<48>(u"Offset %lX | Size %lX", Subject.Offset, Subject.Size).View());
  }
  if (Subject.FileModified) {
    Bar.Write(u"Modified");
  }
}

void StatusBarRefresh(Screen& Display, std::u16string_view Message,
                      std::optional<EDITOR_POSITION> FilePosition, bool InsertMode) {
  BarWriter Bar(Display, Display.Rows());
  if (FilePosition) {
    Bar.Write(ShortText<32>(u" %d,%d       ", FilePosition->Row, FilePosition->Column).View());
  } else {
    Bar.Write(u"  ");
  }
  Bar.Write(Message);
  Bar.MoveTo(Display.Columns() - HintWidth);
  Bar.Write(ShortText<HintWidth + 1>(u"|%s|   Help: Ctrl-E", InsertMode ? u"INS" : u"OVR").View());
}

}  // namespace shell::editor
