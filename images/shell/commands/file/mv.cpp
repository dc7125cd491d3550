// mv: renames within a volume; between volumes, copies and then deletes.
#include "shell/commands/file/commands.h"
#include "shell/commands/file/copier.h"
#include "shell/commands/file/deleter.h"
#include "shell/commands/file/destination.h"
#include "shell/commands/file/paths.h"

namespace shell::file {
namespace {

constexpr CHAR8 Page[] = {
#embed "mv.man"
};

constexpr EFI_STATUS ReportedAsTheyAre[] = {EFI_SECURITY_VIOLATION, EFI_WRITE_PROTECTED, EFI_OUT_OF_RESOURCES,
                                            EFI_DEVICE_ERROR, EFI_ACCESS_DENIED};

Failure FailWith(const Invocation& Call, EFI_STATUS Status) {
  return Call.Fail(Contains(ReportedAsTheyAre, Status) ? ToShellStatus(Status) : SHELL_INVALID_PARAMETER,
                   Msg::Status, Status);
}

// Tells the reason if it is not.
Result<bool> MvIsValidMove(const Invocation& Call, const FoundFile& Source, const ResolvedPath& Target,
                           bool IsProtected) {
  if (Source.IsDirectory() && TRY(Source.Path.ContainsCurrentDirectory())) {
    Call.Print(Msg::MoveCurrentDirectory);
  } else if (IsProtected || Source.IsReadOnly()) {
    Call.Print(Msg::MoveReadOnly, Source.Path.Text());
  } else if (Source.Path.Contains(Target)) {
    Call.Print(Msg::MoveIntoItself);
  } else {
    return true;
  }
  return false;
}

EFI_STATUS Rename(FileView Opened, const ResolvedPath& Target) {
  return Opened.SetInfo(*TRY(CopyFileInfo(*TRY(Opened.Info()), Target.OnVolume())));
}

Result<ResolvedPath> UnusedNameBeside(const ResolvedPath& Path) {
  constexpr UINTN Attempts = 1000;
  const ResolvedPath Directory = TRY(Path.Parent());
  for (UINTN Number = 0; Number < Attempts; ++Number) {
    ResolvedPath Candidate = TRY(Directory.Child(ShortText<16>(u"MV%d.OLD", Number).View()));
    if (!TRY(Candidate.Find())) {
      return Candidate;
    }
  }
  return Failure(EFI_ACCESS_DENIED);
}

// The old file only steps aside until the source has its place, so a rename that is refused loses neither.
EFI_STATUS RenameOver(FileView Source, const ResolvedPath& Target) {
  File Old = TRY(Target.Open(OpenMode::ReadWrite));
  const FileInfo Original = TRY(CopyFileInfo(*TRY(Old.Info()), Target.OnVolume()));
  if ((Original->Attribute & (EFI_FILE_DIRECTORY | EFI_FILE_READ_ONLY)) != 0) {
    return EFI_ACCESS_DENIED;
  }
  TRY(Rename(Old, TRY(UnusedNameBeside(Target))));
  if (const EFI_STATUS Status = Rename(Source, Target); IsError(Status)) {
    Ignore(Old.SetInfo(*Original));
    return Status;
  }
  return Old.Delete() == EFI_SUCCESS ? EFI_SUCCESS : EFI_ACCESS_DENIED;
}

class Mover {
public:
  Mover(Invocation& Call, Destination Place) : mCall(Call), mPlace(std::move(Place)) {}

  // Gives the last failure. Only SHELL_ABORTED ends it early.
  SHELL_STATUS MvValidateAndMoveFiles(const Listing& Sources) {
    SHELL_STATUS Outcome = SHELL_SUCCESS;
    for (const FoundFile& Source : Sources) {
      TRY(mCall.CheckBreak());
      const SHELL_STATUS Status = Source.IsDot() ? SHELL_SUCCESS : MoveOne(Source);
      if (Status == SHELL_ABORTED) {
        return Status;
      }
      Outcome = FirstFailure(Status, Outcome);
    }
    return Outcome;
  }

private:
  SHELL_STATUS MoveOne(const FoundFile& Source) {
    const ResolvedPath Target = TRY(mPlace.TargetFor(Source));
    const EFI_STATUS Opening = StatusOf(Source.Path.Open(OpenMode::ReadWrite));
    if (!TRY(MvIsValidMove(mCall, Source, Target, Opening == EFI_WRITE_PROTECTED || mPlace.IsReadOnly()))) {
      return SHELL_INVALID_PARAMETER;
    }
    const Result<FileInfo> Old = IsError(Opening) ? Failure(Opening) : Target.Find();
    if (!Old) {
      return FailWith(mCall, Old.error());
    }
    mCall.Print(Msg::Moving, Source.Path.Text(), Target.Text());
    if (*Old && mAnswer != AnswerAll) {
      mAnswer = TRY(AskToOverwrite(mCall));
      if (mAnswer == AnswerNo) {
        return SHELL_SUCCESS;
      }
    }
    TRY(Source.Path.SharesVolume(Target) ? MvWithinFileSystem(Source, Target, *Old != nullptr)
                                         : MvBetweenFileSystems(Source, Target));
    mCall.Print(Msg::Ok);
    return SHELL_SUCCESS;
  }

  SHELL_STATUS MvWithinFileSystem(const FoundFile& Source, const ResolvedPath& Target, bool Replaces) const {
    Result<File> Opened =
        mPlace.IsMissingDirectory ? Failure(EFI_NOT_FOUND) : Source.Path.Open(OpenMode::ReadWrite);
    if (!Opened) {
      return FailWith(mCall, Opened.error());
    }
    const EFI_STATUS Status = Replaces ? RenameOver(*Opened, Target) : Rename(*Opened, Target);
    if (Status == EFI_OUT_OF_RESOURCES) {
      mCall.Complain(Msg::NoMemory);
    }
    if (IsError(Status)) {
      return FailWith(mCall, Status);
    }
    return IsError(Opened->Close())
               ? mCall.Fail(SHELL_ACCESS_DENIED, Msg::FileError, Source.Path.Text(), EFI_ACCESS_DENIED)
               : SHELL_SUCCESS;
  }

  // Nothing is deleted until everything is copied.
  SHELL_STATUS MvBetweenFileSystems(const FoundFile& Source, const ResolvedPath& Target) const {
    const SHELL_STATUS Copied = Copier(mCall, true).CpCopyOneFile(Source, Target);
    if (Copied != SHELL_SUCCESS) {
      return Copied == SHELL_ABORTED || Copied == SHELL_ACCESS_DENIED ? Copied : SHELL_INVALID_PARAMETER;
    }
    const SHELL_STATUS Deleted = RmDeleteTree(mCall, Source, true);
    return Deleted == SHELL_SUCCESS || Deleted == SHELL_ABORTED ? Deleted : SHELL_ACCESS_DENIED;
  }

  Invocation& mCall;
  Destination mPlace;
  PROMPT_ANSWER mAnswer = AnswerNone;
};

// Several sources onto one name would each replace the one before.
Result<Destination> MvGetDestination(const Invocation& Call, ZStringView Typed, UINTN SourceCount) {
  Result<Destination> Place = ResolveDestination(Call, Typed);
  if (StatusOf(Place) == EFI_NO_MAPPING) {
    // A path from the root of the current volume is refused without a word.
    if (TRY(StripQuotes(Typed)).View().starts_with(u'\\')) {
      return Failure(ToEfiStatus(SHELL_INVALID_PARAMETER));
    }
    return Call.Refuse(Msg::NoCurrentDirectory);
  }
  if (Place && SourceCount > 1 && !Place->IsDirectory()) {
    return Call.Refuse(Place->Existing ? StringId(Msg::DestinationIsFile) : Msg::NotADirectory, Typed);
  }
  return Place;
}

UINTN CountFiles(const Listing& Matches) {
  return Matches.size() - std::ranges::count_if(Matches, &FoundFile::IsDot);
}

Result<UINTN> CountSources(const Listing& First, std::span<const ZStringView> LaterPatterns) {
  UINTN Count = CountFiles(First);
  for (const ZStringView Pattern : LaterPatterns) {
    Count += CountFiles(TRY(FindMatches(Pattern)));
  }
  return Count;
}

// Each pattern is matched when its turn comes, so it does not find what an earlier one has moved away.
SHELL_STATUS MvCommandHandler(Invocation& Call) {
  const Operands Typed = TRY(ReadOperands(Call));
  std::optional<Mover> Worker;
  SHELL_STATUS Outcome = SHELL_SUCCESS;
  for (UINTN Index = 0; Index < Typed.Sources.size(); ++Index) {
    const Listing Matches = TRY(FindMatches(Typed.Sources[Index]));
    if (Matches.empty()) {
      Outcome = FirstFailure(Outcome, Call.Fail(SHELL_NOT_FOUND, Msg::FileNotFound, Typed.Sources[Index]));
      continue;
    }
    if (!Worker) {
      const UINTN SourceCount = TRY(CountSources(Matches, Typed.Sources.subspan(Index + 1)));
      Worker.emplace(Call, TRY(MvGetDestination(Call, Typed.Destination, SourceCount)));
    }
    const SHELL_STATUS Status = Worker->MvValidateAndMoveFiles(Matches);
    if (Status == SHELL_ABORTED) {
      return Status;
    }
    Outcome = FirstFailure(Outcome, Status);
  }
  TRY(Call.CheckBreak());
  return Outcome;
}

}  // namespace

constexpr CommandDescription MvCommand{
    .Name = u"mv",
    .Handler = MvCommandHandler,
    .Help = {Msg::MvPage, Page},
    .Arguments = AtLeast(1),
};

}  // namespace shell::file
