#include "shell/editors/common/files.h"

#include "base/path.h"
#include "base/scope.h"
#include "base/text_builder.h"
#include "shell/framework/file.h"

namespace shell::editor {
namespace {

constexpr UINTN LongestFileName = 255;

// Only a file system that claims to have every name gets this far.
constexpr UINTN MostNamesTried = 0x10000;

constexpr std::u16string_view CreateFileFailed = u"Create File Failed";

bool IsFileNameCharAllowed(CHAR16 Char) {
  return Char >= u' ' && !std::u16string_view(u"\"*/<>?|").contains(Char);
}

std::u16string_view LastElementOf(std::u16string_view Path) {
  return Path.substr(Path.find_last_of(u"\\:") + 1);
}

// Format takes a number, and then Extension.
Result<String> FirstFreeName(std::u16string_view Directory, std::u16string_view Format,
                             std::u16string_view Extension) {
  for (UINTN Number = 0; Number < MostNamesTried; ++Number) {
    String Name = TRY(AppendFormatToPoolString(Directory, Format, Number, Extension));
    const EFI_STATUS Opened = StatusOf(ShellLibOpenByName(Name, OpenMode::Read));
    if (Opened == EFI_NOT_FOUND) {
      return Name;
    }
    TRY(Opened);
  }
  return Failure(EFI_ACCESS_DENIED);
}

// The name is believed to be free. Creating also opens an existing file, so one with contents is refused
// and left alone; any other failure leaves nothing behind.
Result<ShellFile> MakeFile(ZStringView Name, UINT64 Attributes) {
  Result<ShellFile> Made = ShellLibOpenByName(Name, OpenMode::Create, Attributes);
  if (Made && OrEmpty(Made->Size()) != 0) {
    return Failure(EFI_ACCESS_DENIED);
  }
  if (!Made) {
    if (const FileInfo Left = OrEmpty(InfoOfFile(Name)); Left && Left->FileSize == 0) {
      Ignore(ShellLibDeleteByName(Name));
    }
  }
  return Made;
}

EFI_STATUS Fill(ShellFile Target, ByteSpan Contents) {
  TRY(Target.WriteExactly(Contents));
  // Closing flushes too, but need not tell of a failure.
  if (const EFI_STATUS Flushed = Target.Flush(); Flushed != EFI_UNSUPPORTED) {
    TRY(Flushed);
  }
  return Target.Close();
}

// One save, step by step.
struct Saving {
  ZStringView FileName;
  ByteSpan Contents;
  StatusMessage& Status;
  UINT64 Attributes = 0;

  EFI_STATUS Fail(std::u16string_view Text) const { return Status.Report(Text, EFI_LOAD_ERROR); }

  EFI_STATUS WriteAs(ZStringView FreeName) const {
    Result<ShellFile> Made = MakeFile(FreeName, Attributes);
    if (!Made) {
      return Fail(CreateFileFailed);
    }
    if (IsError(Fill(std::move(*Made), Contents))) {
      Ignore(ShellLibDeleteByName(FreeName));
      return Fail(WriteFileFailed);
    }
    return EFI_SUCCESS;
  }

  EFI_STATUS Rename(ZStringView Temporary) const {
    ShellFile Written = TRY(ShellLibOpenByName(Temporary, OpenMode::ReadWrite));
    const FileInfo Renamed = TRY(CopyFileInfo(*TRY(Written.Info()), LastElementOf(FileName)));
    TRY(Written.SetInfo(*Renamed));
    TRY(Written.Close());
    // A simple driver may pass over the name and still report success.
    return ShellLibPathIsFile(FileName);
  }

  EFI_STATUS Replace(ShellFile Old) const {
    const std::u16string_view Directory =
        FileName.substr(0, FileName.size() - LastElementOf(FileName).size());
    const Result<String> Temporary = FirstFreeName(Directory, u"Saving%d.%s", u"tmp");
    if (!Temporary) {
      return Fail(CreateFileFailed);
    }
    TRY(WriteAs(*Temporary));
    if (Old.Delete() != EFI_SUCCESS) {
      if (ShellLibPathIsFile(FileName) == EFI_SUCCESS) {
        Ignore(ShellLibDeleteByName(*Temporary));
      }
      return Fail(WriteFileFailed);
    }
    return IsError(Rename(*Temporary)) ? WriteAgain(*Temporary) : EFI_SUCCESS;
  }

  // For a file system that cannot rename. Until this is done, the temporary file is the only copy.
  EFI_STATUS WriteAgain(ZStringView Temporary) const {
    // A rename that seemed to fail may have happened; then the file under the name must not be touched.
    const EFI_STATUS Renamed = ShellLibPathIsFile(FileName);
    if (Renamed != EFI_NOT_FOUND) {
      return Renamed == EFI_SUCCESS ? EFI_SUCCESS : Fail(WriteFileFailed);
    }
    TRY(WriteAs(FileName));
    Ignore(ShellLibDeleteByName(Temporary));
    return EFI_SUCCESS;
  }
};

}  // namespace

bool IsFileNameAcceptable(std::u16string_view Name) {
  const UINTN Length = LastElementOf(Name).size();
  return Length >= 1 && Length <= LongestFileName && std::ranges::all_of(Name, IsFileNameCharAllowed);
}

Result<String> EditorMakeNewFileName(std::u16string_view Extension) {
  return FirstFreeName({}, u"NewFile%d.%s", Extension);
}

Result<FileInfo> InfoOfFile(ZStringView FileName) {
  return TRY(ShellLibOpenByName(FileName, OpenMode::Read)).Info();
}

Result<WholeFile> LoadWholeFile(ZStringView FileName) {
  Result<ShellFile> Opened = ShellLibOpenByName(FileName, OpenMode::Read);
  if (StatusOf(Opened) == EFI_NOT_FOUND) {
    return WholeFile{.Found = WholeFile::Kind::Missing};
  }
  const ShellFile Source = TRY(std::move(Opened));
  const FileInfo Info = TRY(Source.Info());
  if (IsDirectory(*Info)) {
    return WholeFile{.Found = WholeFile::Kind::Directory};
  }
  Buffer Bytes = TRY(Buffer::OfSize(Info->FileSize));
  if (IsError(Source.ReadExactly(Bytes))) {
    return Failure(EFI_LOAD_ERROR);
  }
  return WholeFile{WholeFile::Kind::File, std::move(Bytes), (Info->Attribute & EFI_FILE_READ_ONLY) != 0};
}

EFI_STATUS ProveFileCanBeMade(ZStringView FileName) {
  // Making the file makes a missing folder for it as well, which must not outlast the proof either.
  String Folder = TRY(String::Copy(FileName));
  NormalizePath(Folder);
  const bool IsFolderMissing =
      RemoveLastPathElement(Folder) && ShellLibPathIsDirectory(Folder) != EFI_SUCCESS;
  const ScopeExit RemoveFolder([&] {
    if (!IsFolderMissing) {
      return;
    }
    if (Result<ShellFile> Made = ShellLibOpenByName(Folder, OpenMode::ReadWrite)) {
      Ignore(Made->Delete());  // which leaves a folder that is not empty
    }
  });
  return TRY(MakeFile(FileName, 0)).Delete() == EFI_SUCCESS ? EFI_SUCCESS : EFI_ACCESS_DENIED;
}

EFI_STATUS SaveWholeFile(ZStringView FileName, ByteSpan Contents, OldAttributes Attributes,
                         StatusMessage& Status) {
  Saving Save{FileName, Contents, Status};
  const Result<FileInfo> Info = InfoOfFile(FileName);
  if (!Info) {
    return Info.error() == EFI_NOT_FOUND ? Save.WriteAs(FileName) : Save.Fail(CreateFileFailed);
  }
  if (IsDirectory(**Info)) {
    return Save.Fail(u"Directory Can Not Be Saved");
  }
  if (Attributes == OldAttributes::Keep) {
    Save.Attributes = (*Info)->Attribute & ~EFI_FILE_READ_ONLY;
  }
  Result<ShellFile> Old = ShellLibOpenByName(FileName, OpenMode::ReadWrite);
  return Old ? Save.Replace(std::move(*Old)) : Save.Fail(CreateFileFailed);
}

void ReportLinesRead(StatusMessage& Status, UINTN Count) {
  Status.StatusBarSetStatusString(ShortText<32>(u"%d Lines Read", Count).View());
}

void ReportLinesWritten(StatusMessage& Status, UINTN Count) {
  Status.StatusBarSetStatusString(ShortText<32>(u"%d Lines Wrote", Count).View());
}

}  // namespace shell::editor
