#include "shell/core/console/completion.h"

#include "base/protocol.h"
#include "base/text.h"
#include "shell/core/protocol/paths.h"
#include "shell/core/scanner.h"
#include "shell/framework/file_list.h"
#include "shell/framework/pattern.h"

namespace shell {
namespace {

UINTN StartOfLastWord(std::u16string_view Line) {
  UINTN Start = 0;
  bool InQuotes = false;
  for (UINTN Index = 0; Index < Line.size(); ++Index) {
    InQuotes ^= Line[Index] == Quote;
    Start = Line[Index] == u' ' && !InQuotes ? Index + 1 : Start;
  }
  return Start;
}

}  // namespace

Result<TabCompletionList> BuildTabCompletionList(std::u16string_view Line) {
  // A nested shell reads its lines through this one, and it is that shell's directory that counts.
  EFI_SHELL_PROTOCOL* Shell = TRY(LocateProtocol<EFI_SHELL_PROTOCOL>());

  const UINTN WordStart = StartOfLastWord(Line);
  const std::u16string_view Word = Line.substr(WordStart);
  const String Here = TRY(LiteralPattern(ZStringView(Shell->GetCurDir(nullptr))));
  String Pattern = TRY(AbsolutePath(Word, Here));
  TRY(Pattern.Append(u'*'));

  EFI_SHELL_FILE_INFO* Head = nullptr;
  const EFI_STATUS Status = Shell->FindFiles(Pattern.c_str(), &Head);
  const FileList Files(Head);
  TRY(Status);

  TabCompletionList Found;
  const UINTN LastSeparator = Word.find_last_of(u":\\");
  Found.CompletionStart = WordStart + (LastSeparator == NoPosition ? 0 : LastSeparator + 1);
  const bool OnlyDirectories = StartsWithIgnoreCase(TrimStart(Line, u" "), u"cd");
  for (const FileEntry Entry : Files) {
    if (!IsDotEntry(Entry.Info()) && (!OnlyDirectories || IsDirectory(Entry.Info()))) {
      const std::u16string_view Name = Entry.FileName();
      const std::u16string_view Mark = Name.contains(u' ') ? u"\"" : u"";
      TRY(Found.Candidates.Append(TRY(String::Join({Mark, Name, Mark}))));
    }
  }
  if (Found.Candidates.empty()) {
    return Failure(EFI_NOT_FOUND);
  }
  return Found;
}

}  // namespace shell
