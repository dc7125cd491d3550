// ls: lists directories, for people or as standard-format records.
#include "base/services.h"
#include "shell/commands/file/commands.h"
#include "shell/commands/file/listing.h"
#include "shell/commands/file/paths.h"
#include "shell/framework/file.h"
#include "shell/framework/pattern.h"
#include "shell/framework/shortage.h"

namespace shell::file {
namespace {

constexpr CHAR8 Page[] = {
#embed "ls.man"
};

constexpr COMMAND_SWITCH Switches[] = {{u"-r"}, {u"-a", ArgSwitchPrefix}, {u"-sfo"}};

constexpr std::u16string_view AttributeLetters = u"adhrs";
constexpr UINT8 AttributeBits[] = {EFI_FILE_ARCHIVE, EFI_FILE_DIRECTORY, EFI_FILE_HIDDEN, EFI_FILE_READ_ONLY,
                                   EFI_FILE_SYSTEM};

struct AttributeFilter {
  UINT64 Required = 0;
  UINT64 Excluded = 0;

  bool Passes(const FoundFile& Found) const {
    return Found.Has(Required) && (Found.Info->Attribute & Excluded) == 0;
  }
};

Result<AttributeFilter> ReadFilter(const Invocation& Call) {
  const std::optional<ZStringView> Letters = Call.Value(u"-a");
  if (!Letters) {
    return AttributeFilter{.Excluded = EFI_FILE_HIDDEN | EFI_FILE_SYSTEM};
  }
  UINT64 Mask = 0;
  for (const CHAR16 Letter : *Letters) {
    const UINTN Index = AttributeLetters.find(DowncaseChar(Letter));
    if (Index == AttributeLetters.npos) {
      return Call.Refuse(Msg::InvalidAttributes, *Letters);
    }
    Mask |= AttributeBits[Index];
  }
  // All five letters with a repeat among them mean what -a alone does.
  const bool MeansAll = Mask == EFI_FILE_VALID_ATTR && Letters->size() != AttributeLetters.size();
  return AttributeFilter{.Required = MeansAll ? 0 : Mask};
}

// What the argument asks for.
struct Request {
  String FullPath;                   // of the directory, as messages show it
  Vector<ResolvedPath> Directories;  // several if that path holds wildcards
  String SearchString;
};

// As in the shell's own search, what lies in a root goes by the volume's first name, and the rest as typed.
Result<ResolvedPath> UnderShownMapping(const ResolvedPath& Directory, std::u16string_view FullPath) {
  std::u16string_view Mapping = FullPath.substr(0, FullPath.find(u':') + 1);
  if (Directory.IsRoot()) {
    const String Typed = TRY(String::Copy(Mapping));
    std::u16string_view Names = ShellLibMappingsOf(TRY(ShellLibDevicePathOfMapping(Typed))).value_or(u"");
    Mapping = Names.empty() ? Mapping : TakeUntil(Names, u';');
  }
  return ResolvedPath::Of(TRY(String::Join({Mapping, Directory.OnVolume()})));
}

Result<Request> ReadRequest(const Invocation& Call) {
  String Typed = TRY(ShellLibCopyWithoutQuotes(Call.Argument(0).value_or(u"")));
  std::ranges::replace(Typed, u'/', u'\\');
  if (!Typed.View().contains(u':') && !ShellLibCurrentDir()) {
    return Call.Fail(SHELL_NOT_FOUND, Msg::NoCurrentDirectory);
  }
  Request Asked;
  String Pattern;
  if (Typed.empty() || NoteShortage(ShellLibPathIsDirectory(Typed)) == EFI_SUCCESS) {
    TRY(Asked.SearchString.Assign(u"*"));
    Pattern = TRY(LiteralPattern(Typed));
  } else {
    const std::u16string_view Trimmed = TrimEnd(Typed, u"\\");
    const UINTN NameStart = Trimmed.find_last_of(u"\\:") + 1;
    TRY(Asked.SearchString.Assign(Trimmed.substr(NameStart)));
    Typed.Truncate(NameStart);
    TRY(Pattern.Assign(Typed));
  }
  Asked.FullPath = TRY(JoinCurrentDirectory(Typed));
  for (const FoundFile& Match : TRY(FindMatches(Pattern))) {
    if (Match.IsDirectory() && !Match.IsDot()) {
      TRY(Asked.Directories.Append(TRY(UnderShownMapping(Match.Path, Asked.FullPath))));
    }
  }
  return Asked;
}

struct Totals {
  UINT64 Files = 0;
  UINT64 Bytes = 0;
  UINT64 Directories = 0;
};

EFI_STATUS LsPrintDirectoryHeader(const Invocation& Call, std::u16string_view Directory) {
  const String Shown = TRY(QualifyPath(TRY(String::Join({Directory, u"\\"}))));
  Call.PrintAt(StartOfCursorRow(), Msg::ListingHeader, Shown);
  return EFI_SUCCESS;
}

void LsPrintFileInfo(const Invocation& Call, const FoundFile& Found, Totals& Counted) {
  Call.Print(Msg::ListedFacts, Found.Info->ModificationTime, Found.IsDirectory() ? u"<DIR>" : u"",
             Found.IsReadOnly() ? u'r' : u' ', Found.Info->FileSize);
  if (Found.IsDirectory()) {
    ++Counted.Directories;
    Call.Print(Msg::ListedDirectory, Found.Name());
    return;
  }
  ++Counted.Files;
  Counted.Bytes += Found.Info->FileSize;
  const bool IsProgram =
      EndsWithIgnoreCase(Found.Name(), u".nsh") || EndsWithIgnoreCase(Found.Name(), u".efi");
  Call.Print(IsProgram ? StringId(Msg::ListedProgram) : Msg::ListedFile, Found.Name());
}

void PrintFileRecord(const Invocation& Call, const FoundFile& Found) {
  const auto Letter = [&](UINTN Index) {
    return AttributeLetters.substr(Index, Found.Has(AttributeBits[Index]) ? 1 : 0);
  };
  const EFI_TIME& Made = Found.Info->CreateTime;
  const EFI_TIME& Used = Found.Info->LastAccessTime;
  const EFI_TIME& Changed = Found.Info->ModificationTime;
  Call.PrintRecord(Msg::FileRecord, Found.Path.Text(), Found.Info->FileSize, Found.Info->PhysicalSize,  //
                   Letter(0), Letter(1), Letter(2), Letter(3), Letter(4),                               //
                   Made.Hour, Made.Minute, Made.Second, Made.Day, Made.Month, Made.Year,                //
                   Used.Hour, Used.Minute, Used.Second, Used.Day, Used.Month, Used.Year,                //
                   Changed.Hour, Changed.Minute, Changed.Second, Changed.Day, Changed.Month, Changed.Year);
}

class Lister {
public:
  Lister(Invocation& Call, AttributeFilter Filter, ZStringView SearchString)
      : mCall(Call), mFilter(Filter), mSearchString(SearchString) {}

  bool HasListed() const { return mHasListed; }

  SHELL_STATUS Print(const Request& Asked) {
    for (const FoundFile& Top : TRY(LsPrintDirectory(Asked.FullPath, Asked.Directories))) {
      TRY(WalkTree(mCall, Top, [this](const FoundFile& Below) {
        return LsPrintDirectory(Below.Path.Text(), {&Below.Path, 1});
      }));
    }
    return SHELL_SUCCESS;
  }

private:
  // Prints nothing where no name matches. Gives the directories that -r goes on with.
  Result<Listing> LsPrintDirectory(std::u16string_view Shown, std::span<const ResolvedPath> Directories) {
    bool HasMatch = false;
    Totals Counted;
    Listing Below;
    const auto Visit = [&](FoundFile Found) -> EFI_STATUS {
      TRY(mCall.CheckBreak());
      if (MatchesPattern(Found.Name(), mSearchString)) {
        HasMatch = true;
        TRY(mSfo ? PrintAsRecord(Shown, Found) : PrintAsLine(Shown, Found, Counted));
      }
      return mRecursive && Found.IsDirectory() && !Found.IsDot() ? Below.Append(std::move(Found))
                                                                 : EFI_SUCCESS;
    };
    for (const ResolvedPath& Directory : Directories) {
      if (const EFI_STATUS Status = ForEachInDirectory(Directory, Visit); Status != EFI_NOT_FOUND) {
        TRY(Status);
      }
    }
    if (HasMatch && !mSfo) {
      mCall.Print(Msg::ListingFooter, Counted.Files, Counted.Bytes, Counted.Directories);
    }
    return Below;
  }

  SHELL_STATUS PrintAsLine(std::u16string_view Directory, const FoundFile& Found, Totals& Counted) {
    if (!mFilter.Passes(Found)) {
      return SHELL_SUCCESS;
    }
    if (Counted.Files + Counted.Directories == 0) {
      TRY(LsPrintDirectoryHeader(mCall, Directory));
    }
    mHasListed = true;
    LsPrintFileInfo(mCall, Found, Counted);
    return SHELL_SUCCESS;
  }

  SHELL_STATUS PrintAsRecord(std::u16string_view Directory, const FoundFile& Found) {
    if (!std::exchange(mHasVolumeRecord, true)) {
      TRY(LsPrintVolumeInfoSfo(Directory));
    }
    if (mFilter.Passes(Found)) {
      mHasListed = true;
      PrintFileRecord(mCall, Found);
    }
    return SHELL_SUCCESS;
  }

  SHELL_STATUS LsPrintVolumeInfoSfo(std::u16string_view Directory) const {
    const auto Volume = OrEmpty(TRY(ResolvedPath::Of(Directory)).VolumeInfo());
    if (!Volume) {
      return SHELL_ACCESS_DENIED;
    }
    mCall.PrintSfoHeader();
    mCall.PrintRecord(Msg::VolumeRecord, ZStringView(Volume->VolumeLabel), Volume->VolumeSize,
                      Volume->ReadOnly ? u"TRUE" : u"FALSE", Volume->FreeSpace, Volume->BlockSize);
    return SHELL_SUCCESS;
  }

  Invocation& mCall;
  AttributeFilter mFilter;
  ZStringView mSearchString;
  bool mSfo = mCall.Has(u"-sfo");
  bool mRecursive = mCall.Has(u"-r");
  bool mHasListed = false;
  bool mHasVolumeRecord = false;
};

SHELL_STATUS LsCommandHandler(Invocation& Call) {
  const AttributeFilter Filter = TRY(ReadFilter(Call));
  const Request Asked = TRY(ReadRequest(Call));
  EFI_TIME Now;
  if (const EFI_STATUS Status = gRT->GetTime(&Now, nullptr); IsError(Status)) {
    Call.Complain(Msg::FirmwareCallFailed, u"gRT->GetTime", Status);
  }

  Lister Printer(Call, Filter, Asked.SearchString);
  const SHELL_STATUS Status = Printer.Print(Asked);
  if (Status == SHELL_ACCESS_DENIED) {
    return Call.Fail(Status, Msg::FileAccessError, Asked.FullPath);
  }
  if (Status != SHELL_SUCCESS && Status != SHELL_ABORTED) {
    return Call.Fail(Status, Msg::InvalidArgument, Asked.FullPath);
  }
  TRY(Status);
  return Printer.HasListed() ? SHELL_SUCCESS : Call.Fail(SHELL_NOT_FOUND, Msg::NothingListed, Asked.FullPath);
}

}  // namespace

constexpr CommandDescription LsCommand{
    .Name = u"ls",
    .Handler = LsCommandHandler,
    .Help = {Msg::LsPage, Page},
    .Switches = Switches,
    .Arguments = AtMost(1),
};

}  // namespace shell::file
