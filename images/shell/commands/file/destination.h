// What cp and mv make of their arguments, and of the last one above all.
#pragma once

#include "shell/commands/file/listing.h"

namespace shell::file {

struct Operands {
  std::span<const ZStringView> Sources;
  ZStringView Destination;
};

// A single argument is a source, and goes into the current directory.
Result<Operands> ReadOperands(const Invocation& Call);

struct Destination {
  // Spelled as the directories list it, so that it can be compared with the paths of found files.
  ResolvedPath Path;
  FileInfo Existing;                // null for a new name
  bool IsMissingDirectory = false;  // a new name that was typed with a '\' at its end

  bool IsDirectory() const { return Existing && ::IsDirectory(*Existing); }
  bool IsReadOnly() const { return Existing && (Existing->Attribute & EFI_FILE_READ_ONLY) != 0; }

  // Where this source is to go. A root has no name, so what it holds goes into the directory itself.
  Result<ResolvedPath> TargetFor(const FoundFile& Source) const {
    return Path.Child(IsDirectory() ? Source.Path.Name() : ZStringView());
  }
};

// The text may be a pattern with one match. Failures are reported here, except a lack of memory and
// EFI_NO_MAPPING, which is for a relative name without a current directory.
Result<Destination> ResolveDestination(const Invocation& Call, std::u16string_view Typed);

// Asks whether to overwrite. The answer is AnswerYes, AnswerNo or AnswerAll; all else is SHELL_ABORTED.
Result<PROMPT_ANSWER> AskToOverwrite(Invocation& Call);

}  // namespace shell::file
