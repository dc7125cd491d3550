// The one-line message of the status bar. It lasts until a key has been handled that sets no other.
#pragma once

#include "base/string.h"

namespace shell::editor {

class StatusMessage {
public:
  // Sets room aside, so that a message can still be shown when the pool is exhausted.
  EFI_STATUS StatusBarInit() { return mText.Reserve(UsualLength); }

  ZStringView StatusBarGetString() const { return mText; }

  // A long text that finds no memory is cut.
  void StatusBarSetStatusString(std::u16string_view Text) {
    if (IsError(mText.Assign(Text))) {
      Ignore(mText.Assign(Text.substr(0, UsualLength)));
    }
    mIsNew = true;
  }

  // The way out of a command: `return Status.Report(u"Disk Error", EFI_LOAD_ERROR);`. A mere refusal, like a
  // piece of news, counts as success.
  EFI_STATUS Report(std::u16string_view Text, EFI_STATUS Outcome = EFI_SUCCESS) {
    StatusBarSetStatusString(Text);
    return Outcome;
  }

  void BeginKey() { mIsNew = false; }
  void EndKey() {
    if (!mIsNew) {
      mText.Clear();
    }
  }

private:
  static constexpr UINTN UsualLength = 80;

  String mText;
  bool mIsNew = false;
};

inline constexpr std::u16string_view UnknownCommand = u"Unknown Command";
inline constexpr std::u16string_view DiskErrorTryAgain = u"Disk Error. Try Again";
inline constexpr std::u16string_view InvalidFileName = u"Invalid File Name";
inline constexpr std::u16string_view AccessDenied = u"Access Denied";
inline constexpr std::u16string_view ReadOnlyNotSaved = u"Read Only File Can Not Be Saved";
inline constexpr std::u16string_view WriteFileFailed = u"Write File Failed";

}  // namespace shell::editor
