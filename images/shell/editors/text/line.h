// One line of a text, without its line end. It may hold any character, NUL included.
#pragma once

#include "base/string.h"

namespace shell::editor::text {

enum class EDITOR_NEWLINE_TYPE : UINT32 {
  NewLineTypeNone = 0,
  NewLineTypeLf = 1,
  NewLineTypeCr = 2,
  NewLineTypeCrLf = 3,
  NewLineTypeLfCr = 4,
};
using enum EDITOR_NEWLINE_TYPE;

// Until it is changed, a line only refers to the text of the loaded file. Some pools take a whole page for
// each allocation, so one for each line would make a long file slow to load, or too large.
class EDITOR_LINE {
public:
  EDITOR_LINE() = default;
  EDITOR_LINE(std::u16string_view Loaded, EDITOR_NEWLINE_TYPE End) : Type(End), mText(Loaded) {}

  std::u16string_view Text() const { return mText; }
  UINTN Size() const { return mText.size(); }

  // A failure changes nothing.
  EFI_STATUS Replace(UINTN Index, UINTN Count, std::u16string_view With) {
    if (mOwnText.empty()) {
      mOwnText = TRY(String::Join({mText.substr(0, Index), With, mText.substr(Index + Count)}));
    } else {
      TRY(mOwnText.Replace(Index, Count, With));
    }
    mText = mOwnText.View();
    return EFI_SUCCESS;
  }

  void Truncate(UINTN Length) {
    mOwnText.Truncate(Length);
    mText = mText.substr(0, Length);
  }

  // A line that owns the text from Index on, and so may outlive the file.
  Result<EDITOR_LINE> LineDup(UINTN Index = 0) const {
    EDITOR_LINE Copy({}, Type);
    TRY(Copy.Replace(0, 0, mText.substr(Index)));
    return Copy;
  }

  EDITOR_NEWLINE_TYPE Type = NewLineTypeNone;

private:
  std::u16string_view mText;
  String mOwnText;  // empty, or what mText refers to
};

}  // namespace shell::editor::text
