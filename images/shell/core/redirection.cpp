#include "shell/core/redirection.h"

#include "base/file_handle.h"
#include "shell/core/environment.h"
#include "shell/core/files/console_files.h"
#include "shell/core/files/env_var_file.h"
#include "shell/core/files/file_wrapper.h"
#include "shell/core/scanner.h"
#include "shell/core/shell_info.h"
#include "shell/framework/file.h"
#include "shell/framework/line_reader.h"
#include "shell/framework/nul_file.h"
#include "shell/framework/text.h"
#include "shell/framework/tracked_files.h"

namespace shell {
namespace {

bool IsUcs2File(FileView Source) {
  CHAR16 Tag = 0;
  return !IsError(Source.ReadExactly(MutableBytesOf(Tag))) && Tag == ByteOrderMark;
}

EFI_STATUS WriteUcs2Tag(FileView Target) { return Target.WriteExactly(BytesOf(ByteOrderMark)); }

bool AreSame(const RedirectionTarget& First, const RedirectionTarget& Second) {
  return First && Second && First.IsVariable == Second.IsVariable && SameName(First.Name, Second.Name);
}

// Names such as ">o" open the shell's own streams, and a console over one of those would call itself.
bool NamesOwnStream(const RedirectionTarget& Target) {
  return !Target.IsVariable && Target.Name.View().starts_with(u'>');
}

bool CanWriteTo(const RedirectionTarget& Target) {
  if (!Target) {
    return true;
  }
  if (Target.IsVariable) {
    return !EnvIsReadOnlyName(Target.Name) && EnvIsVolatileVariable(Target.Name).value_or(true);
  }
  if (IsNulFileName(Target.Name)) {
    return true;
  }
  const auto Existing = ShellLibOpenByName(Target.Name, OpenMode::Read);
  if (!Existing) {
    return Existing.error() != EFI_OUT_OF_RESOURCES;
  }
  return FileHandleIsDir(*Existing) == EFI_NOT_FOUND &&
         (!Target.Append || IsUcs2File(*Existing) != Target.Ascii);
}

bool IsAllowed(const Redirections& Wanted, std::u16string_view Command) {
  const auto& [In, Out, Err] = Wanted.Targets;
  const SPLIT_LIST& Pipe = ShellInfoObject.SplitList;
  if (AreSame(Err, Out) || AreSame(Err, In) || AreSame(Out, In) ||
      std::ranges::any_of(Wanted.Targets, NamesOwnStream)) {
    return false;
  }
  if ((In && Pipe.SplitStdIn != nullptr) || (Out && Pipe.SplitStdOut != nullptr)) {
    return false;
  }
  // Reconnecting everything takes away the volume, and the console, that the output goes to.
  if ((Out || Err) && Command.contains(u"connect -r")) {
    return false;
  }
  return CanWriteTo(Out) && CanWriteTo(Err);
}

// From here on the file is closed through its own members, so the shell must not go on tracking it.
Result<File> InWidthOf(const RedirectionTarget& Target, ShellFile Opened) {
  ShellCommandForgetFileHandle(Opened);
  File Plain(Opened.Release());
  if (Target.Ascii) {
    return CreateAsciiFileWrapper(std::move(Plain));
  }
  return Plain;
}

Result<ShellFile> OpenOutputFile(const RedirectionTarget& Target) {
  if (!Target.Append) {
    Ignore(ShellLibDeleteByName(Target.Name));
  }
  ShellFile Output = TRY(ShellLibOpenByName(Target.Name, OpenMode::Create));
  const UINT64 Size = TRY(Output.Size());
  if (Size != 0 && Target.Append) {
    TRY(Output.Seek(Size));
    return Output;
  }
  if (Size != 0) {
    TRY(Output.Resize(0));  // it could not be deleted
  }
  if (!Target.Ascii) {
    TRY(WriteUcs2Tag(Output));
  }
  return Output;
}

Result<File> OpenOutput(const RedirectionTarget& Target) {
  if (Target.IsVariable) {
    if (!Target.Append) {
      // What is written would be added to a value that stayed.
      const EFI_STATUS Deleted = EnvSetVariable(Target.Name, {});
      TRY(Deleted == EFI_NOT_FOUND ? EFI_SUCCESS : Deleted);
    }
    return CreateEnvVarFile(Target.Name);
  }
  if (IsNulFileName(Target.Name)) {
    return File(&ShellNulFile);
  }
  return InWidthOf(Target, TRY(OpenOutputFile(Target)));
}

Result<File> OpenInput(const RedirectionTarget& Target) {
  if (!Target.IsVariable) {
    return InWidthOf(Target, TRY(ShellLibOpenByName(Target.Name, OpenMode::Read)));
  }
  File Input = TRY(CreateEnvVarFile(Target.Name));
  if (StatusOf(Input.Read({})) != EFI_BUFFER_TOO_SMALL) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  return Input;
}

// One of the system table's two output consoles, with a file in its place until this is destroyed.
class RedirectedOutput : Pinned {
public:
  RedirectedOutput(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL*& Console, EFI_HANDLE& Handle)
      : mConsole(Console), mHandle(Handle), mOldConsole(Console), mOldHandle(Handle) {}

  ~RedirectedOutput() { Ignore(SwapOut()); }

  Result<SHELL_FILE_HANDLE> SwapIn(const RedirectionTarget& Target) {
    mFile = TRY(OpenOutput(Target));
    mWatched = TRY(CreateWatchedFile(mFile, mWatch));
    mTextOut = TRY(CreateTextOutOnFile(mWatched, mOldConsole != nullptr ? *mOldConsole : *gST->ConOut));
    Set(&mTextOut->TextOut, mTextOut->InstallHandle());
    return mWatched.Handle();
  }

  EFI_STATUS SwapOut() {
    if (!mTextOut) {
      return EFI_SUCCESS;
    }
    Set(mOldConsole, mOldHandle);
    mTextOut.reset();
    mWatched = File();
    const EFI_STATUS Closed = mFile.Close();
    TRY(mWatch.Status());
    return Closed == EFI_NOT_FOUND ? EFI_SUCCESS : Closed;  // a variable that got no text does not exist
  }

private:
  void Set(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Console, EFI_HANDLE Handle) {
    mConsole = Console;
    mHandle = Handle;
    Ignore(UpdateSystemTableCrc());
  }

  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL*& mConsole;
  EFI_HANDLE& mHandle;
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* mOldConsole;
  EFI_HANDLE mOldHandle;
  File mFile;
  File mWatched;
  OutputWatch mWatch;
  Owned<TEXT_OUT_ON_FILE> mTextOut;
};

}  // namespace

ConsoleInputSwap::~ConsoleInputSwap() {
  if (mTextIn) {
    gST->ConIn = mOldConIn;
    gST->ConsoleInHandle = mOldHandle;
    Ignore(UpdateSystemTableCrc());
  }
}

EFI_STATUS ConsoleInputSwap::SwapIn(FileView Input, bool Ascii) {
  mTextIn = TRY(CreateTextInOnFile(Input, Ascii));
  mOldConIn = std::exchange(gST->ConIn, &mTextIn->TextIn);
  mOldHandle = std::exchange(gST->ConsoleInHandle, mTextIn->InstallHandle());
  return UpdateSystemTableCrc();
}

struct RedirectionScope::OpenTargets {
  RedirectedOutput Errors{gST->StdErr, gST->StandardErrorHandle};
  RedirectedOutput Output{gST->ConOut, gST->ConsoleOutHandle};
  File InputFile;
  ConsoleInputSwap Input;
};

RedirectionScope::RedirectionScope(EFI_SHELL_PARAMETERS_PROTOCOL& Parameters)
    : mParameters(Parameters),
      mOldStdIn(Parameters.StdIn),
      mOldStdOut(Parameters.StdOut),
      mOldStdErr(Parameters.StdErr) {}

RedirectionScope::~RedirectionScope() { Ignore(UndoRedirections()); }

// Not inlined: its frame is large, and gone by the time that the command runs.
[[gnu::noinline]] EFI_STATUS RedirectionScope::ApplyRedirections(String& Line) {
  const SPLIT_LIST& Pipe = ShellInfoObject.SplitList;
  mParameters.StdIn = Pipe.SplitStdIn != nullptr ? Pipe.SplitStdIn : mOldStdIn;
  mParameters.StdOut = Pipe.SplitStdOut != nullptr ? Pipe.SplitStdOut : mOldStdOut;
  if (!Line.View().contains(u'<') && !Line.View().contains(u'>')) {
    return EFI_SUCCESS;
  }

  const auto Wanted = ParseRedirections(Line);
  EFI_STATUS Status = StatusOf(Wanted);
  if (Wanted) {
    Line.Truncate(Wanted->CommandLength);
    Status = IsAllowed(*Wanted, Line) ? Open(*Wanted) : EFI_INVALID_PARAMETER;
  }
  if (IsError(Status)) {
    Ignore(UndoRedirections());
    const bool IsRepeated = StatusOf(Wanted) == EFI_NOT_FOUND;
    PrintCoreMessage(IsRepeated ? StringId(CoreMsg::RedundantRedirection)
                                : StringId(CoreMsg::CannotRedirect));
  }
  return Status;
}

// The input comes first, so that a missing one does not cost the outputs their old contents.
EFI_STATUS RedirectionScope::Open(const Redirections& Wanted) {
  const auto& [In, Out, Err] = Wanted.Targets;
  mTargets = TRY(New<OpenTargets>());
  if (In) {
    mTargets->InputFile = TRY(OpenInput(In));
    TRY(mTargets->Input.SwapIn(mTargets->InputFile, In.Ascii));
    mParameters.StdIn = mTargets->InputFile.Handle();
  }
  if (Err) {
    mParameters.StdErr = TRY(mTargets->Errors.SwapIn(Err));
  }
  if (Out) {
    mParameters.StdOut = TRY(mTargets->Output.SwapIn(Out));
  }
  return EFI_SUCCESS;
}

EFI_STATUS RedirectionScope::UndoRedirections() {
  mParameters.StdIn = mOldStdIn;
  mParameters.StdOut = mOldStdOut;
  mParameters.StdErr = mOldStdErr;
  const Owned<OpenTargets> Targets = std::move(mTargets);
  if (!Targets) {
    return EFI_SUCCESS;
  }
  TRY(Targets->Output.SwapOut());
  return Targets->Errors.SwapOut();
}

}  // namespace shell
