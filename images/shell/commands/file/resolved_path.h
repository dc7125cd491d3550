// The place of a file: its volume, and its path from the root. Two mapping names or two spellings of one
// place compare equal, which is what keeps a command from replacing a file by itself.
#pragma once

#include "base/file.h"

namespace shell::file {

class ResolvedPath {
public:
  // The text is no pattern. A relative one without a current directory gives EFI_NO_MAPPING. A mapping that
  // names no volume is no error: nothing exists there.
  static Result<ResolvedPath> Of(std::u16string_view Path);

  // A text to show, under which nothing can be opened.
  static Result<ResolvedPath> Nowhere(std::u16string_view Path);

  // Such as FS0:\EFI. Only that of a root ends in a separator.
  ZStringView Text() const { return mText; }
  ZStringView OnVolume() const { return Text().After(Text().find(u':') + 1); }
  std::u16string_view Mapping() const { return Text().substr(0, Text().find(u':') + 1); }

  // The last element; empty for a root.
  ZStringView Name() const { return Text().After(Text().rfind(u'\\') + 1); }
  bool IsRoot() const { return Name().empty(); }

  // The parent of a root is that root, and so is a child without a name.
  Result<ResolvedPath> Parent() const;
  Result<ResolvedPath> Child(std::u16string_view Names) const;

  bool SharesVolume(const ResolvedPath& Other) const { return mVolume == Other.mVolume; }

  // Whether Other is this place or lies below it.
  bool Contains(const ResolvedPath& Other) const;
  Result<bool> ContainsCurrentDirectory() const;

  // An order in which equal places lie together.
  static INTN Compare(const ResolvedPath& First, const ResolvedPath& Second);

  Result<File> Open(OpenMode Mode, UINT64 Attributes = 0) const;

  // Null if nothing is there. After any failure, something may be.
  Result<FileInfo> Find() const;

  Result<Owned<EFI_FILE_SYSTEM_INFO>> VolumeInfo() const;

private:
  ResolvedPath(String Text, EFI_HANDLE Volume) : mText(std::move(Text)), mVolume(Volume) {}

  Result<File> OpenRoot() const;

  String mText;
  EFI_HANDLE mVolume;
};

}  // namespace shell::file
