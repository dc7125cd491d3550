// cp: copies files and trees.
#include "shell/commands/file/commands.h"
#include "shell/commands/file/copier.h"
#include "shell/commands/file/destination.h"
#include "shell/commands/file/paths.h"

namespace shell::file {
namespace {

constexpr CHAR8 Page[] = {
#embed "cp.man"
};

constexpr COMMAND_SWITCH Switches[] = {{u"-r"}, {u"-q"}};

Result<Destination> CpResolveDestination(const Invocation& Call, ZStringView Typed) {
  Result<Destination> Place = ResolveDestination(Call, Typed);
  if (StatusOf(Place) == EFI_NO_MAPPING) {
    return Call.Refuse(Msg::DirectoryNotFound, Typed);
  }
  if (Place && Place->IsReadOnly()) {
    return Call.Fail(SHELL_ACCESS_DENIED, Msg::DestinationReadOnly);
  }
  return Place;
}

// What is refused before anything is copied.
SHELL_STATUS CheckSources(const Invocation& Call, const Listing& Sources, const Destination& Place,
                          ZStringView Typed) {
  const bool HasDirectory = std::ranges::any_of(
      Sources, [](const FoundFile& Source) { return Source.IsDirectory() && !Source.IsDot(); });
  const bool LacksRecursion = HasDirectory && !Call.Has(u"-r");
  if (!Place.IsDirectory() && (Sources.size() > 1 || (HasDirectory && !LacksRecursion))) {
    return Call.Refuse(Msg::NotADirectory, Place.Existing ? Place.Path.Text() : Typed);
  }
  if (Place.IsMissingDirectory && !LacksRecursion) {
    return Call.Fail(SHELL_DEVICE_ERROR, Msg::PathMissing, TRY(String::Join({Place.Path.Text(), u"\\"})));
  }
  return LacksRecursion ? Call.Refuse(Msg::DirectoryNeedsRecursion) : SHELL_SUCCESS;
}

SHELL_STATUS CheckTarget(const Invocation& Call, const FoundFile& Source, const ResolvedPath& Target) {
  if (IsError(VerifyParentDirectories(Target.Text()))) {
    return Call.Fail(SHELL_DEVICE_ERROR, Msg::PathMissing, Target.Text());
  }
  if (Source.IsDirectory() && Target.Contains(Source.Path)) {
    return Call.Refuse(Msg::CopyOntoParent);
  }
  return Source.Path.Contains(Target) ? Call.Refuse(Msg::CopyOntoItself) : SHELL_SUCCESS;
}

SHELL_STATUS CpCopyFileList(Invocation& Call, const Listing& Sources, const Destination& Place) {
  Copier Worker(Call, Call.Has(u"-q") || ShellLibBatchIsActive());
  for (const FoundFile& Source : Sources) {
    if (!Source.IsDot()) {
      const ResolvedPath Target = TRY(Place.TargetFor(Source));
      TRY(CheckTarget(Call, Source, Target));
      TRY(Worker.CpCopyOneFile(Source, Target));
    }
  }
  TRY(Call.CheckBreak());
  Call.Print(Msg::Ok);
  return SHELL_SUCCESS;
}

SHELL_STATUS CpCommandHandler(Invocation& Call) {
  const Operands Typed = TRY(ReadOperands(Call));
  const Listing Sources = TRY(FindAllMatches(Call, Typed.Sources));
  const Destination Place = TRY(CpResolveDestination(Call, Typed.Destination));
  TRY(CheckSources(Call, Sources, Place, Typed.Destination));
  return CpCopyFileList(Call, Sources, Place);
}

}  // namespace

constexpr CommandDescription CpCommand{
    .Name = u"cp",
    .Handler = CpCommandHandler,
    .Help = {Msg::CpPage, Page},
    .Switches = Switches,
    .Arguments = AtLeast(1),
};

}  // namespace shell::file
