#include "shell/core/help_page.h"

#include "base/protocol.h"
#include "base/text.h"
#include "base/text_builder.h"
#include "hii/strings.h"
#include "shell/core/scanner.h"
#include "shell/core/shell_info.h"
#include "shell/core/startup_script.h"
#include "shell/framework/file.h"
#include "shell/framework/line_reader.h"
#include "shell/framework/registry.h"
#include "uefi/device_path_nodes.h"

namespace shell {
namespace {

constexpr EFI_GUID gShellHelpImageVendorGuid = "F62CCD0C-2449-453C-8ACB-8CC57CF02A97"_guid;
constexpr std::u16string_view TitleMark = u".TH";
constexpr std::u16string_view SectionMark = u".SH";
constexpr std::u16string_view PageExtension = u".man";
constexpr std::u16string_view ImageExtension = u".efi";
constexpr UINTN LongestFileLine = 511;
constexpr EFI_STRING_ID LastStringId = 0xFFFE;

struct PageRequest {
  std::u16string_view Command;  // without a path
  std::optional<std::u16string_view> Sections;
};

// A page in a string loses its empty lines, and the names of its sections are single words.
enum class PageForm { InString, InFile };

bool IsWanted(std::u16string_view Section, const PageRequest& Request) {
  if (!Request.Sections) {
    return true;
  }
  for (const std::u16string_view Name : Split(*Request.Sections, u',')) {
    if (Name == Section) {
      return true;
    }
  }
  return false;
}

std::optional<std::u16string_view> SectionStartedBy(std::u16string_view Line, PageForm Form) {
  if (!ConsumePrefix(Line, SectionMark)) {
    return std::nullopt;
  }
  if (Form == PageForm::InFile) {
    return TrimStart(Line, u" ");
  }
  return ConsumePrefix(Line, u" ") ? std::optional(TakeUntil(Line, u' ')) : std::nullopt;
}

Result<String> CollectSections(std::u16string_view Body, const PageRequest& Request, PageForm Form) {
  TextBuilder Collected;
  bool IsReading = false;
  while (!Body.empty()) {
    const std::u16string_view Line = TakeLine(Body);
    if (Line.starts_with(TitleMark)) {
      break;
    }
    if (const auto Section = SectionStartedBy(Line, Form)) {
      IsReading = IsWanted(*Section, Request);
    } else if (IsReading && !Line.starts_with(u'#') && (Form == PageForm::InFile || !Line.empty())) {
      Collected.Append(Line).Append(u"\r\n");
    }
  }
  TRY(Collected.Status());
  if (Collected.empty()) {
    return Failure(EFI_NOT_FOUND);
  }
  return Collected.Finish();
}

// Gives what follows the command's title line.
Result<std::u16string_view> HelpTextTitle(std::u16string_view Text, std::u16string_view Command) {
  const String Title = TRY(String::Join({TitleMark, u" ", Command, u" 0 "}));
  const UINTN Start = Text.find(Title.View());
  if (Start == NoPosition) {
    return Failure(EFI_NOT_FOUND);
  }
  Text = TrimStart(Text.substr(Start + Title.size()), u" 01\"");
  if (!Text.contains(Quote)) {
    return Failure(EFI_DEVICE_ERROR);
  }
  TakeUntil(Text, Quote);
  TakeLine(Text);
  return TrimStart(Text, u" \r\n");
}

Result<String> HelpTextSections(std::u16string_view Text, const PageRequest& Request) {
  return CollectSections(TRY(HelpTextTitle(Text, Request.Command)), Request, PageForm::InString);
}

// For a title line, whether it names the command.
std::optional<bool> ParseTitleLine(std::u16string_view Line, std::u16string_view Command) {
  Line = TrimStart(Line);
  if (!ConsumePrefix(Line, TitleMark) || Line.find_first_of(Blanks) != 0 || TrimStart(Line).empty()) {
    return std::nullopt;
  }
  Line = TrimStart(Line);
  const UINTN NameEnd = Line.find_first_of(Blanks);
  return NameEnd != NoPosition && EqualsIgnoreCase(Line.substr(0, NameEnd), Command);
}

// In a file, the first title line decides.
Result<std::u16string_view> HelpFileTitle(std::u16string_view Text, std::u16string_view Command) {
  std::optional<bool> Matches;
  while (!Matches && !Text.empty()) {
    Matches = ParseTitleLine(TakeLine(Text), Command);
  }
  if (Matches != true) {
    return Failure(EFI_NOT_FOUND);
  }
  return Text;
}

Result<String> HelpFileSections(FileView Source, const PageRequest& Request) {
  String Text;
  LineReader Reader(Source);
  while (const std::optional<String> Line = TRY(Reader.NextCutAt(LongestFileLine))) {
    TRY(Text.Append(*Line));
    TRY(Text.Append(u'\n'));
  }
  return CollectSections(TRY(HelpFileTitle(Text, Request.Command)), Request, PageForm::InFile);
}

Result<ShellFile> OpenHelpFileOnPath(ZStringView Name) {
  return ShellLibOpenByName(TRY(ShellLibFindInPath(Name)), OpenMode::Read);
}

Result<String> SearchHelpFile(ZStringView Name, const PageRequest& Request) {
  if (const auto Source = OpenHelpFileOnPath(Name)) {
    return HelpFileSections(*Source, Request);
  }
  return HelpFileSections(TRY(OpenOnShellDevice(Name)), Request);
}

Result<String> SearchPackageList(const EFI_HII_PACKAGE_LIST_HEADER* Packages, const PageRequest& Request) {
  auto Node = MakeDevicePathNode<VENDOR_DEVICE_PATH>();
  Node.Guid = gShellHelpImageVendorGuid;
  const DevicePath Path = TRY(DevicePath::OfNodes({BytesOf(Node)}));
  const InstalledProtocol Device = TRY(InstalledProtocol::Install(nullptr, *Path.Raw()));
  EFI_HII_HANDLE Handle = nullptr;
  TRY(gHiiDatabaseProtocol->NewPackageList(gHiiDatabaseProtocol, Packages, Device.Handle(), &Handle));
  const HiiPackageList Published(Handle);

  for (EFI_STRING_ID Id = 1; Id <= LastStringId; ++Id) {
    const auto Text = HiiFetchString(Handle, StringId(Id));
    if (!Text) {
      break;
    }
    if (auto Page = HelpTextSections(*Text, Request)) {
      return Page;
    }
  }
  return Failure(EFI_NOT_FOUND);
}

// The image is loaded for its strings, and never started.
Result<String> SearchImage(ZStringView Name, const PageRequest& Request) {
  const String FullName = TRY(ShellLibFindInPath(Name));
  const DevicePath Path = TRY(
      DevicePath::Adopt(ShellInfoObject.NewEfiShellProtocol->GetDevicePathFromFilePath(FullName.c_str())));
  EFI_HANDLE Image = nullptr;
  const ScopeExit Unload([&] {
    if (Image != nullptr) {
      Ignore(gBS->UnloadImage(Image));
    }
  });
  TRY(gBS->LoadImage(false, gImageHandle, Path.Raw(), nullptr, 0, &Image));
  const void* Packages = TRY(ProtocolOn(Image, EFI_HII_PACKAGE_LIST_PROTOCOL_GUID));
  return SearchPackageList(static_cast<const EFI_HII_PACKAGE_LIST_HEADER*>(Packages), Request);
}

Result<String> HelpFileName(std::u16string_view Name) {
  return String::Join({Name, Name.ends_with(PageExtension) ? u"" : PageExtension});
}

Result<String> HelpImageName(std::u16string_view FileName) {
  FileName.remove_suffix(PageExtension.size());
  return String::Join({FileName, ImageExtension});
}

}  // namespace

Result<String> FindHelpPage(ZStringView ManFileName, ZStringView Command,
                            std::optional<std::u16string_view> Sections) {
  const UINTN Separator = Command.find_last_of(u"\\/:");
  const PageRequest Request{Command.After(Separator == NoPosition ? 0 : Separator + 1), Sections};
  if (const auto Text = ShellCommandHelpText(Command)) {
    return HelpTextSections(*Text, Request);
  }
  const String FileName = TRY(HelpFileName(ManFileName));
  if (auto Page = SearchHelpFile(FileName, Request)) {
    return Page;
  }
  return SearchImage(TRY(HelpImageName(FileName)), Request);
}

}  // namespace shell
