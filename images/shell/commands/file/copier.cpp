#include "shell/commands/file/copier.h"

#include "base/scope.h"
#include "shell/commands/file/destination.h"
#include "shell/commands/file/messages.h"

namespace shell::file {
namespace {

constexpr UINTN BlockSize = 4096;
// Ctrl-C is looked for once in so many bytes, which spares a firmware call for most blocks.
constexpr UINT64 BreakInterval = 64 * 1024;

// The old file is deleted and not cut, because not every file system can shrink one.
Result<File> CreateAfresh(const ResolvedPath& Target, const EFI_FILE_INFO* Old) {
  if (Old != nullptr && (IsDirectory(*Old) || (Old->Attribute & EFI_FILE_READ_ONLY) != 0 ||
                         TRY(Target.Open(OpenMode::ReadWrite)).Delete() != EFI_SUCCESS)) {
    return Failure(EFI_ACCESS_DENIED);
  }
  return Target.Open(OpenMode::Create);
}

struct Transfer {
  const ResolvedPath& Source;
  const ResolvedPath& Target;
  File From;
  File To;
};

SHELL_STATUS CopyContents(Invocation& Call, Transfer& Files, UINT64 Size, MutableByteSpan Block) {
  UINT64 Copied = 0;
  for (;;) {
    if (Copied % BreakInterval == 0) {
      TRY(Call.CheckBreak());
    }
    const Result<UINTN> Read = Files.From.Read(Block);
    if (!Read || (*Read == 0 && Copied < Size)) {
      return Call.Fail(Read ? SHELL_DEVICE_ERROR : ToShellStatus(Read.error()), Msg::ReadError,
                       Files.Source.Text());
    }
    const EFI_STATUS Written = *Read == 0 ? Files.To.Flush() : Files.To.WriteExactly(Block.first(*Read));
    if (IsError(Written)) {
      return Call.Fail(ToShellStatus(Written), Msg::WriteError, Files.Target.Text());
    }
    if (*Read == 0) {
      return SHELL_SUCCESS;
    }
    Copied += *Read;
  }
}

}  // namespace

SHELL_STATUS Copier::CpCopyOneFile(const FoundFile& Source, const ResolvedPath& Target) {
  const auto Enter = [&](const FoundFile& Found) -> Result<Listing> {
    const ScopeExit GoDeeper([&] { ++mDepth; });
    const std::u16string_view Below = TrimStart(Found.Path.Text().After(Source.Path.Text().size()), u"\\");
    return CopyEntry(Found, TRY(Target.Child(Below)));
  };
  const auto Leave = [&](const FoundFile&) {
    if (--mDepth < mDepthOfAll) {
      mDepthOfAll.reset();
    }
    return SHELL_SUCCESS;
  };
  return WalkTree(mCall, Source, Enter, Leave);
}

Result<Listing> Copier::CopyEntry(const FoundFile& Source, const ResolvedPath& Target) {
  if (!mSilent) {
    mCall.Print(Msg::Copying, Source.Path.Text(), Target.Text());
  }
  const Result<FileInfo> Old = Target.Find();
  if (!Old) {
    return mCall.Fail(SHELL_ACCESS_DENIED,
                      Source.IsDirectory() ? StringId(Msg::CannotCreateDirectory) : Msg::CannotCreateFile,
                      Target.Text());
  }
  if (*Old && !TRY(MayOverwrite())) {
    return Listing();
  }
  if (Source.IsDirectory()) {
    return CopyDirectory(Source.Path, Target, Old->get());
  }
  TRY(CopyFile(Source.Path, Target, Old->get()));
  return Listing();
}

Result<bool> Copier::MayOverwrite() {
  if (mSilent || mDepthOfAll) {
    return true;
  }
  const PROMPT_ANSWER Answer = TRY(AskToOverwrite(mCall));
  if (Answer == AnswerAll) {
    mDepthOfAll = mDepth;
  }
  return Answer != AnswerNo;
}

// The source is read first, so that nothing is made for one that cannot be.
Result<Listing> Copier::CopyDirectory(const ResolvedPath& Source, const ResolvedPath& Target,
                                      const EFI_FILE_INFO* Old) {
  Result<Listing> Entries = ListDirectory(Source);
  if (!Entries) {
    return mCall.Fail(ToShellStatus(Entries.error()), Msg::ReadError, Source.Text());
  }
  const auto Make = [&]() -> EFI_STATUS {
    return TRY(Target.Open(OpenMode::Create, EFI_FILE_DIRECTORY)).Close();
  };
  if (Old != nullptr ? !IsDirectory(*Old) : IsError(Make())) {
    return mCall.Fail(SHELL_ACCESS_DENIED, Msg::CannotCreateDirectory, Target.Text());
  }
  return Entries;
}

// Whatever can be refused beforehand is refused before the old file goes.
SHELL_STATUS Copier::CopyFile(const ResolvedPath& Source, const ResolvedPath& Target,
                              const EFI_FILE_INFO* Old) {
  Transfer Files{Source, Target, OrEmpty(Source.Open(OpenMode::Read))};
  const FileInfo Info = Files.From ? OrEmpty(Files.From.Info()) : nullptr;
  if (!Info) {
    return mCall.Fail(SHELL_ACCESS_DENIED, Msg::CannotReadSource, Source.Text());
  }
  if (!HasRoomFor(Target.VolumeInfo(), Info->FileSize, Old != nullptr ? Old->FileSize : 0)) {
    return mCall.Fail(SHELL_VOLUME_FULL, Msg::NoRoomForCopy);
  }
  if (IsError(mBlock.Resize(BlockSize))) {
    return mCall.Fail(SHELL_OUT_OF_RESOURCES, Msg::AllocationFailed);
  }
  Files.To = OrEmpty(CreateAfresh(Target, Old));
  if (!Files.To) {
    return mCall.Fail(SHELL_ACCESS_DENIED, Msg::CannotCreateFile, Target.Text());
  }
  if (const SHELL_STATUS Status = CopyContents(mCall, Files, Info->FileSize, mBlock);
      Status != SHELL_SUCCESS) {
    Ignore(Files.To.Delete());
    return Status;
  }
  const EFI_STATUS Closed = Files.To.Close();
  return IsError(Closed) ? mCall.Fail(ToShellStatus(Closed), Msg::WriteError, Target.Text()) : SHELL_SUCCESS;
}

}  // namespace shell::file
