#include "shell/framework/command_set.h"

#include "base/assert.h"
#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "base/sort.h"
#include "base/text.h"
#include "shell/framework/registry.h"

namespace shell {
namespace {

// A blob is its own size, and then its one string package.
constexpr UINTN PackageOffset = sizeof(UINT32);

// As 16-bit text with CR LF line ends. An empty line gets a blank, or the help parser would drop it.
Result<String> TextOfPage(std::string_view Page) {
  String Text;
  TRY(Text.Resize(Page.size() + 2 * std::ranges::count(Page, '\n') + 2));
  auto Next = Text.begin();
  while (!Page.empty()) {
    const std::string_view Line = TakeUntil(Page, '\n');
    Next = std::ranges::copy(Line.empty() ? " " : Line, Next).out;
    Next = std::ranges::copy(std::u16string_view(u"\r\n"), Next).out;
  }
  Text.Truncate(Next - Text.begin());
  return Text;
}

Result<Buffer> StringsWithHelpPages(const CommandSet& Set) {
  auto Commands = TRY(Vector<const CommandDescription*>::CopyOf(Set.Commands));
  QuickSortBuffer(Commands,
                  [](auto* First, auto* Second) { return First->Help.Id.Value < Second->Help.Id.Value; });

  ByteReader Packed(Set.Strings);
  const auto Header = TRY(ReadAt<EFI_HII_STRING_PACKAGE_HDR>(Set.Strings, PackageOffset));
  ByteWriter Blob;
  Blob.WriteBytes(TRY(Packed.Take(PackageOffset + Header.StringInfoOffset)));
  UINTN NextId = TRY(UnpackStringBlocks(Packed, Blob));
  for (const CommandDescription* Command : Commands) {
    const UINTN Id = Command->Help.Id.Value;
    ASSERT(Id >= NextId);
    if (Id > NextId) {
      Blob.Write(EFI_HII_SIBT_SKIP2).Write(static_cast<UINT16>(Id - NextId));
    }
    Blob.Write(EFI_HII_SIBT_STRING_UCS2).WriteString16(TRY(TextOfPage(Command->Help.Page.Text)));
    NextId = Id + 1;
  }
  Blob.Write(EFI_HII_SIBT_END);
  Blob.Patch(0, static_cast<UINT32>(Blob.size()));
  Blob.Patch(PackageOffset, EFI_HII_PACKAGE_HEADER::Of(EFI_HII_PACKAGE_STRINGS, Blob.size() - PackageOffset));
  return Blob.Finish();
}

Result<HiiPackageList> PublishStrings(const CommandSet& Set) {
  const Buffer Strings = TRY(StringsWithHelpPages(Set));
  return HiiPublishPackages(Set.PackageListGuid, gImageHandle, {Strings});
}

}  // namespace

Result<HiiPackageList> PublishCommandSet(const CommandSet& Set) {
  if (!Set.Enabled) {
    return HiiPackageList();
  }
  Result<HiiPackageList> Published = PublishStrings(Set);
  if (!Published) {
    return Failure(EFI_DEVICE_ERROR);
  }
  for (const CommandDescription* Command : Set.Commands) {
    Ignore(ShellCommandAdd(*Command, Set, Published->Handle()));
  }
  for (const AliasRow& Row : Set.Aliases) {
    Ignore(ShellCommandAddAlias(Row.Command, Row.Alias));
  }
  return Published;
}

}  // namespace shell
