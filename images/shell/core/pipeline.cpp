#include "shell/core/pipeline.h"

#include "base/debug.h"
#include "base/text.h"
#include "shell/core/environment.h"
#include "shell/core/expansion.h"
#include "shell/core/files/file_wrapper.h"
#include "shell/core/files/memory_file.h"
#include "shell/core/nesting.h"
#include "shell/core/parameters.h"
#include "shell/core/protocol/execute.h"
#include "shell/core/redirection.h"
#include "shell/core/script_engine.h"
#include "shell/core/shell_info.h"
#include "shell/framework/file.h"
#include "shell/framework/registry.h"
#include "shell/framework/script.h"

namespace shell {
namespace {

enum class OperationKind { Builtin, Script, Image, DriveChange, Nothing };

struct Operation {
  OperationKind Kind = OperationKind::Nothing;
  Scratch<String> Name;  // the first word, or the full name of the file that it names
};

bool IsScriptControlCommand(std::u16string_view Name) {
  static constexpr const CHAR16* Names[] = {u"for", u"endfor", u"if", u"else", u"endif", u"goto"};
  return std::ranges::any_of(Names, [&](const CHAR16* Other) { return EqualsIgnoreCase(Name, Other); });
}

Result<Operation> ClassifyFirstWord(std::u16string_view Line) {
  Operation Found;
  TRY(Found.Name.Reserve(Line.size()));
  if (IsError(NextParameter(Line, Found.Name)) || Found.Name.empty()) {
    return Found;
  }
  const ZStringView Word = Found.Name;
  if (ShellCommandIsKnown(Word)) {
    Found.Kind = OperationKind::Builtin;
  } else if (Word.ends_with(u':')) {
    const bool IsMapName = Word.find_first_of(u" :") == Word.size() - 1;
    Found.Kind = IsMapName ? OperationKind::DriveChange : OperationKind::Nothing;
  } else if (const auto FullName = ShellLibFindInPathWithExtensions(Word, u".NSH;.EFI");
             StatusOf(FullName) != EFI_NOT_FOUND) {
    TRY(StatusOf(FullName));
    constexpr std::u16string_view ScriptExtension = u".NSH";
    const bool IsScript =
        FullName->size() > ScriptExtension.size() && EndsWithIgnoreCase(*FullName, ScriptExtension);
    Found.Kind = IsScript ? OperationKind::Script : OperationKind::Image;
    TRY(Found.Name.Assign(*FullName));
  }
  return Found;
}

void ReportUnknownWord(std::u16string_view Word) {
  PrintCoreMessage(CoreMsg::NotRecognized, {Word});
  StoreLastError(static_cast<UINT32>(SHELL_NOT_FOUND));
}

EFI_STATUS ChangeToMapping(ZStringView Name) {
  const EFI_STATUS Status = ShellInfoObject.NewEfiShellProtocol->SetCurDir(nullptr, Name.c_str());
  if (IsError(Status)) {
    PrintCoreMessage(CoreMsg::InvalidMapping, {Name});
  }
  return Status;
}

[[gnu::noinline]] EFI_STATUS RunBuiltinCommand(ZStringView Name, std::u16string_view Line,
                                               EFI_STATUS& CommandStatus) {
  ArgumentScope Arguments(*ShellInfoObject.NewShellParametersProtocol);
  TRY(Arguments.SwapInArguments(Line));
  const auto [Status, AffectsLastError] = TRY(ShellCommandInvoke(Name));
  CommandStatus = ToEfiStatus(Status);
  if (AffectsLastError) {
    StoreLastError(static_cast<UINT32>(Status));
  }
  if (Status == SHELL_SUCCESS || ShellCommandExitRequested()) {
    return EFI_SUCCESS;
  }
  const bool BreaksScript = Status == SHELL_ABORTED && ShellCommandCurrentScript() != nullptr;
  if (BreaksScript || IsScriptControlCommand(Name)) {
    return EFI_ABORTED;
  }
  // Without "lasterror", nothing else would tell that the command did not run.
  return Status == SHELL_OUT_OF_RESOURCES && !AffectsLastError ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;
}

// Whether the failure on its way out of a pipe's stage has had its message, which the pipe is not to follow
// with its own: that of a pipe in the stage's own line (from an alias, since the line was split after its
// variables were replaced), or that of nesting too deep.
constinit bool gRefusalShown = false;

// Too deep is one cause, with one message wherever a script, an image or a pipe finds it.
EFI_STATUS CheckDepth(const NestingLevel& Level) {
  const EFI_STATUS Status = Level.Status();
  gRefusalShown |= IsError(Status);
  return Status;
}

[[gnu::noinline]] EFI_STATUS RunImage(ZStringView FullName, std::u16string_view Line,
                                      EFI_STATUS& CommandStatus) {
  const auto Path =
      DevicePath::Adopt(ShellInfoObject.NewEfiShellProtocol->GetDevicePathFromFilePath(FullName.c_str()));
  if (!Path) {
    return EFI_OUT_OF_RESOURCES;
  }
  const Result<ImageExit> Started = ShellExecuteImage(gImageHandle, *Path, Line);
  const auto ExitCode = static_cast<UINT32>(Started ? Started->Status : Started.error());
  CommandStatus = EFI_STATUS{ExitCode};
  StoreLastError(ExitCode);
  return StatusOf(Started);
}

EFI_STATUS RunByKind(const Operation& Wanted, String& Line, EFI_STATUS& CommandStatus) {
  if (Wanted.Kind != OperationKind::Script) {
    RemoveCaretsBefore(Line, u'#');
  }
  if (Wanted.Kind == OperationKind::Builtin) {
    return RunBuiltinCommand(Wanted.Name, Line, CommandStatus);
  }
  const NestingLevel Level;
  TRY(CheckDepth(Level));
  return Wanted.Kind == OperationKind::Script ? RunScript(Wanted.Name, Line)
                                              : RunImage(Wanted.Name, Line, CommandStatus);
}

// For a failure that nobody else has a message for.
template <typename Outcome>
Outcome Reported(Outcome Step) {
  if (IsError(StatusOf(Step))) {
    ReportLineFailure(StatusOf(Step));
  }
  return Step;
}

// The command ran, but a full disk must not pass for a complete file.
void ReportLostOutput(EFI_STATUS Status, EFI_STATUS& CommandStatus) {
  ReportLineFailure(Status);
  if (CommandStatus == EFI_SUCCESS) {
    CommandStatus = Status;
    StoreLastError(static_cast<UINT32>(Status));
  }
}

EFI_STATUS RunWithRedirection(const Operation& Wanted, String& Line, EFI_STATUS& CommandStatus) {
  RedirectionScope Streams(*ShellInfoObject.NewShellParametersProtocol);
  TRY(Reported(Streams.ApplyRedirections(Line)));
  TrimBlanks(Line);
  const EFI_STATUS Status = RunByKind(Wanted, Line, CommandStatus);

  // A failure is part of the command's output, but lack of memory is for the user to see.
  if (IsError(Status) && Status != EFI_OUT_OF_RESOURCES) {
    ReportLineFailure(Status);
  }
  const EFI_STATUS Written = Streams.UndoRedirections();
  if (Status == EFI_OUT_OF_RESOURCES) {
    ReportLineFailure(Status);
  } else if (IsError(Written)) {
    ReportLostOutput(Written, CommandStatus);
  }
  const bool ScriptGoesOn = Wanted.Kind == OperationKind::Builtin && Status != EFI_ABORTED &&
                            ShellCommandCurrentScript() != nullptr && !IsScriptControlCommand(Wanted.Name);
  return ScriptGoesOn ? EFI_SUCCESS : Status;
}

EFI_STATUS RunSingleCommand(String& Line, EFI_STATUS& CommandStatus) {
  const Operation Wanted = TRY(Reported(ClassifyFirstWord(Line)));
  switch (Wanted.Kind) {
    case OperationKind::Nothing:
      ReportUnknownWord(Wanted.Name);
      CommandStatus = EFI_NOT_FOUND;
      return EFI_SUCCESS;
    case OperationKind::DriveChange: return ChangeToMapping(Wanted.Name);
    default: return RunWithRedirection(Wanted, Line, CommandStatus);
  }
}

// A line, split at its first bar.
struct PipeSides {
  explicit PipeSides(std::u16string_view Line) {
    const UINTN Bar = FindPipeBar(Line);
    Left = Line.substr(0, Bar);
    Right = Line.substr(Bar + 1);
    IsAscii = Right == u"a" || Right.starts_with(u"a ");
    if (IsAscii) {
      Right = TrimStart(Right.substr(1), u" ");
    }
  }

  std::u16string_view Left;
  std::u16string_view Right;
  bool IsAscii = false;
};

EFI_STATUS CheckPipeStage(std::u16string_view Stage) {
  Scratch<String> Line;
  TRY(Reported(Line.Assign(Stage)));
  TRY(Reported(PrepareCommandLine(Line)));
  const Operation Wanted = TRY(Reported(ClassifyFirstWord(Line)));
  if (Wanted.Kind == OperationKind::Nothing && !Wanted.Name.empty()) {
    ReportUnknownWord(Wanted.Name);
    return EFI_NOT_FOUND;
  }
  return EFI_SUCCESS;
}

// The last stage is tested when it runs.
[[gnu::noinline]] EFI_STATUS ValidatePipeStages(std::u16string_view Line) {
  while (HasPipeBar(Line)) {
    const PipeSides Sides(Line);
    TRY(CheckPipeStage(Sides.Left));
    Line = Sides.Right;
  }
  return EFI_SUCCESS;
}

EFI_STATUS RunStage(std::u16string_view Stage) {
  const EFI_STATUS Status = RunCommandLine(Stage);
  gRefusalShown = gRefusalShown && IsError(Status);
  return Status;
}

// Runs what lies before the bar with its output into a memory file, and gives that file for the next stage.
Result<File> RunLeftSide(const PipeSides& Sides, SHELL_FILE_HANDLE Input) {
  if (Sides.Left.empty() || (Sides.Right.empty() && Sides.IsAscii)) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  if (Sides.Right.empty()) {
    return Failure(EFI_OUT_OF_RESOURCES);
  }
  File Pipe = TRY(CreateMemoryFile(!Sides.IsAscii));
  OutputWatch Watch;
  const File Inlet = TRY(CreateWatchedFile(Pipe, Watch));
  ShellInfoObject.SplitList = {.SplitStdOut = Inlet.Handle(), .SplitStdIn = Input};
  TRY(RunStage(Sides.Left));
  TRY(Watch.Status());
  TRY(Pipe.Seek(0));
  return Pipe;
}

// The stages run one after another, each reading what the one before it wrote, so a line may hold any
// number of them. The first reads what feeds the whole line.
EFI_STATUS RunPipeStages(std::u16string_view Line) {
  SPLIT_LIST& Split = ShellInfoObject.SplitList;
  const SHELL_FILE_HANDLE LineInput = Split.SplitStdIn;
  const ScopedValue Outer(Split, Split);
  File Written;
  do {
    const PipeSides Sides(Line);
    Written = TRY(RunLeftSide(Sides, Written ? Written.Handle() : LineInput));
    Line = Sides.Right;
  } while (HasPipeBar(Line));
  Split = {.SplitStdIn = Written.Handle()};
  return RunStage(Line);
}

[[gnu::noinline]] EFI_STATUS RunPipeLine(std::u16string_view Line) {
  const NestingLevel Level;
  gRefusalShown = false;
  TRY(Reported(CheckDepth(Level)));
  TRY(ValidatePipeStages(Line));
  const EFI_STATUS Status = RunPipeStages(Line);
  if (IsError(Status) && !gRefusalShown) {
    PrintCoreMessage(CoreMsg::InvalidPipe);
  }
  gRefusalShown = IsError(Status);
  return Status;
}

// Most commands leave the value as it is, and writing a firmware variable is slow.
void SetUnlessEqual(ZStringView Name, std::u16string_view Value) {
  const ENV_VAR_ENTRY* Cached = EnvCacheGet(Name);
  if (Cached == nullptr || Cached->Value != Value) {
    Ignore(EnvSetVariable(Name, Value));
  }
}

enum class Start { AtComment, AtVariables };

// The one body of both ways in, so that a script that runs a script stacks one frame of it for each level.
[[gnu::noinline]] EFI_STATUS RunLineFrom(Start From, std::u16string_view Text, EFI_STATUS* CommandStatus) {
  Scratch<String> Line;
  TRY(Reported(Line.Assign(From == Start::AtVariables ? Text : Trim(WithoutComment(Text)))));
  if (Line.empty()) {
    return EFI_SUCCESS;
  }
  TRY(Reported(From == Start::AtVariables ? ExpandCommandLine(Line) : PrepareCommandLine(Line)));
  if (HasPipeBar(Line)) {
    return RunPipeLine(Line);
  }
  EFI_STATUS Unwanted = EFI_SUCCESS;
  return RunSingleCommand(Line, CommandStatus != nullptr ? *CommandStatus : Unwanted);
}

}  // namespace

EFI_STATUS ExecuteCommandLine(std::u16string_view CommandLine, EFI_STATUS* CommandStatus) {
  return RunLineFrom(Start::AtComment, CommandLine, CommandStatus);
}

EFI_STATUS RunUnexpandedLine(std::u16string_view Unexpanded) {
  return RunLineFrom(Start::AtVariables, Unexpanded, nullptr);
}

void ReportLineFailure(EFI_STATUS Status) {
  const SHELL_SCRIPT* Script = ShellCommandCurrentScript();
  if (Script != nullptr && Script->CurrentLineNumber() != 0) {
    PrintCoreMessage(CoreMsg::ScriptError, {Status, Script->CurrentLineNumber()});
  } else {
    PrintCoreMessage(CoreMsg::CommandError, {Status});
  }
}

void StoreLastError(UINT64 ErrorCode) {
  const ShortText<sizeof "0xFFFFFFFFFFFFFFFF"> Text(u"0x%Lx", ErrorCode);
  if (DebugCodeBlocksEnabled()) {
    SetUnlessEqual(u"debuglasterror", Text.View());
  }
  SetUnlessEqual(u"lasterror", Text.View());
}

}  // namespace shell
