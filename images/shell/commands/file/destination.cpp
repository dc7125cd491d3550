#include "shell/commands/file/destination.h"

#include "shell/commands/file/messages.h"
#include "shell/commands/file/paths.h"
#include "shell/framework/text.h"

namespace shell::file {
namespace {

// FAT opens a file under more names than it lists: a short one, or one with dots at its end. Under such a
// name a source would not be recognised, and would be replaced by itself.
Result<ResolvedPath> ListedChild(const ResolvedPath& Directory, std::u16string_view Name) {
  ResolvedPath Typed = TRY(Directory.Child(Name));
  const FileInfo Info = TRY(Typed.Find());
  if (!Info) {
    return Typed;
  }
  const Listing Entries = TRY(ListDirectory(Directory));
  for (const ZStringView Spelling : {Typed.Name(), ZStringView(Info->FileName)}) {
    if (FindIf(Entries,
               [&](const FoundFile& Found) { return !Found.IsDot() && SameName(Found.Name(), Spelling); })) {
      return Directory.Child(Spelling);
    }
  }
  return Failure(EFI_ACCESS_DENIED);
}

Result<Destination> LookUp(const ResolvedPath& Typed) {
  ResolvedPath Path = TRY(ResolvedPath::Of(Typed.Mapping()));
  for (const std::u16string_view Name : Split(Typed.OnVolume(), u'\\')) {
    Path = TRY(ListedChild(Path, Name));
  }
  FileInfo Existing = TRY(Path.Find());
  return Destination{std::move(Path), std::move(Existing)};
}

}  // namespace

Result<Operands> ReadOperands(const Invocation& Call) {
  const std::span<const ZStringView> Words = Call.Arguments();
  if (Words.size() > 1) {
    return Operands{Words.first(Words.size() - 1), Words.back()};
  }
  if (!ShellLibCurrentDir()) {
    return Call.Refuse(Msg::NoCurrentDirectory);
  }
  return Operands{Words, u"."};
}

Result<Destination> ResolveDestination(const Invocation& Call, std::u16string_view Typed) {
  Listing Matches = TRY(FindMatches(Typed));
  if (Matches.size() > 1) {
    return Call.Refuse(Msg::AmbiguousDestination, Typed);
  }
  if (!Matches.empty()) {
    return Destination{std::move(Matches.front().Path), std::move(Matches.front().Info)};
  }
  const String Clean = TRY(StripQuotes(Typed));
  Result<Destination> Found = LookUp(TRY(ResolvedPath::Of(Clean)));
  if (Found) {
    Found->IsMissingDirectory = !Found->Existing && TrimEnd(Clean, u"\\/").size() != Clean.size();
  } else if (Found.error() != EFI_OUT_OF_RESOURCES) {
    return Call.Fail(SHELL_ACCESS_DENIED, Msg::FileAccessError, Typed);
  }
  return Found;
}

Result<PROMPT_ANSWER> AskToOverwrite(Invocation& Call) {
  const PROMPT_ANSWER Answer = Call.Ask(PromptYesNoAllCancel, Msg::AskOverwrite).value_or(AnswerCancel);
  if (Answer == AnswerCancel) {
    return Failure(EFI_ABORTED);
  }
  return Answer;
}

}  // namespace shell::file
