/*
 * Turns a path into a volume handle and a normalized text, and compares, derives and opens places
 * by that pair. Of completes a relative path, finds the handle behind the mapping and brings the
 * text into its final form; Parent and Child then edit that text and keep the handle. Comparisons
 * take the handle first and the text after the colon second, ignoring case, so the mapping name
 * itself plays no part. Opening starts from the root of the volume, and a null handle gives
 * EFI_NOT_FOUND there.
 */
#include "shell/commands/file/resolved_path.h"

#include "base/path.h"
#include "shell/commands/file/paths.h"
#include "shell/framework/mappings.h"
#include "shell/framework/text.h"

namespace shell::file {
namespace {

constexpr CHAR16 Separator = u'\\';

// Null if the mapping names no volume.
Result<EFI_HANDLE> VolumeNamed(std::u16string_view Mapping) {
  const String Name = TRY(String::Copy(Mapping));
  const MAP_LIST_ITEM* Mapped = ShellCommandFindMapping(Name);
  if (Mapped == nullptr) {
    return nullptr;
  }
  // A mapping whose device offers no file system ends as a null handle too, not as an error.
  return OrEmpty(LocateDevice(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::Guid, Mapped->DevicePath)).Handle;
}

bool SameLetter(CHAR16 First, CHAR16 Second) {
  const CHAR16 Left[] = {First, 0};
  const CHAR16 Right[] = {Second, 0};
  return First == Second || SameName(Left, Right);
}

void DropFinalSeparator(String& Path) {
  if (Path.back() == Separator && Path.View().find(Separator) != Path.size() - 1) {
    Path.Truncate(Path.size() - 1);
  }
}

}  // namespace

Result<ResolvedPath> ResolvedPath::Of(std::u16string_view Path) {
  String Text = TRY(JoinCurrentDirectory(Path));
  // Without a colon, find gives npos, and adding 1 wraps it to 0.
  const UINTN MappingLength = Text.View().find(u':') + 1;
  if (MappingLength == 0) {
    return Failure(EFI_NO_MAPPING);
  }
  const EFI_HANDLE Volume = TRY(VolumeNamed(Text.View().substr(0, MappingLength)));
  // Makes FS0:EFI into FS0:\EFI. A path that already has the separator gets a second one, so the
  // normalizing has to come afterwards.
  TRY(Text.Insert(MappingLength, u"\\"));
  NormalizePath(Text);
  DropFinalSeparator(Text);
  return ResolvedPath(std::move(Text), Volume);
}

Result<ResolvedPath> ResolvedPath::Nowhere(std::u16string_view Path) {
  String Text = TRY(String::Copy(Path));
  NormalizePath(Text);
  return ResolvedPath(std::move(Text), nullptr);
}

Result<ResolvedPath> ResolvedPath::Parent() const {
  String Above = TRY(String::Copy(Text().substr(0, Text().size() - Name().size())));
  DropFinalSeparator(Above);
  return ResolvedPath(std::move(Above), mVolume);
}

Result<ResolvedPath> ResolvedPath::Child(std::u16string_view Names) const {
  String Below = TRY(String::Join({Text(), IsRoot() || Names.empty() ? u"" : u"\\", Names}));
  return ResolvedPath(std::move(Below), mVolume);
}

bool ResolvedPath::Contains(const ResolvedPath& Other) const {
  const std::u16string_view Outer = OnVolume();
  const std::u16string_view Inner = Other.OnVolume();
  // An Inner shorter than Outer fails the comparison by its length, so the index below stays in
  // range. The separator test keeps \EFI from containing \EFIX.
  return SharesVolume(Other) && std::ranges::equal(Outer, Inner.substr(0, Outer.size()), SameLetter) &&
         (IsRoot() || Inner.size() == Outer.size() || Inner[Outer.size()] == Separator);
}

Result<bool> ResolvedPath::ContainsCurrentDirectory() const {
  Result<ResolvedPath> Current = Of(u"");
  // Without a current directory the answer is false; other failures go to the caller.
  return StatusOf(Current) != EFI_NO_MAPPING && Contains(TRY(std::move(Current)));
}

INTN ResolvedPath::Compare(const ResolvedPath& First, const ResolvedPath& Second) {
  if (!First.SharesVolume(Second)) {
    // Handles are unrelated pointers, for which std::less guarantees a total order and the plain
    // operator does not.
    return std::less()(First.mVolume, Second.mVolume) ? -1 : 1;
  }
  return CompareStringsIgnoreCase(First.OnVolume(), Second.OnVolume());
}

Result<File> ResolvedPath::OpenRoot() const {
  if (mVolume == nullptr) {
    return Failure(EFI_NOT_FOUND);
  }
  return File::OpenVolume(mVolume);
}

Result<File> ResolvedPath::Open(OpenMode Mode, UINT64 Attributes) const {
  return TRY(OpenRoot()).Open(OnVolume(), Mode, Attributes);
}

Result<FileInfo> ResolvedPath::Find() const {
  Result<File> Opened = Open(OpenMode::Read);
  // A null volume arrives here as EFI_NOT_FOUND as well, so a place on an unknown mapping counts
  // as absent.
  if (StatusOf(Opened) == EFI_NOT_FOUND) {
    return nullptr;
  }
  return TRY(std::move(Opened)).Info();
}

Result<Owned<EFI_FILE_SYSTEM_INFO>> ResolvedPath::VolumeInfo() const { return TRY(OpenRoot()).VolumeInfo(); }

}  // namespace shell::file
