#include "shell/framework/text.h"

#include "base/protocol.h"
#include "base/text_builder.h"

namespace shell {

constinit EFI_UNICODE_COLLATION2_PROTOCOL* gShellCollation = nullptr;

EFI_STATUS ShellCommandEnsureCollation() {
  if (gShellCollation == nullptr) {
    gShellCollation = OrEmpty(LocateProtocol<EFI_UNICODE_COLLATION2_PROTOCOL>());
  }
  return gShellCollation != nullptr ? EFI_SUCCESS : EFI_DEVICE_ERROR;
}

bool MatchesPattern(ZStringView Name, ZStringView Pattern) {
  return !IsError(ShellCommandEnsureCollation()) &&
         gShellCollation->MetaiMatch(gShellCollation, Name.c_str(), Pattern.c_str());
}

Result<String> JoinWords(std::span<const ZStringView> Words) {
  TextBuilder Joined;
  std::u16string_view Separator;
  for (const ZStringView Word : Words) {
    Joined.Append(std::exchange(Separator, u" ")).Append(Word);
  }
  return Joined.Finish();
}

Result<String> ShellLibCopyWithoutQuotes(std::u16string_view Text) {
  return ShellLibCopyReplacing(Text, u"\"", u"");
}

Result<String> ShellLibCopyReplacing(std::u16string_view Source, std::u16string_view FindTarget,
                                     std::u16string_view ReplaceWith, ReplacingRules Rules) {
  if (FindTarget.empty()) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  const std::u16string_view Quote = Rules.ParameterReplacing && ReplaceWith.contains(u' ') ? u"\"" : u"";
  TextBuilder Copy;
  UINTN Copied = 0;
  for (UINTN At = Source.find(FindTarget); At != Source.npos;
       At = Source.find(FindTarget, std::max(At + 1, Copied))) {
    if (!Rules.SkipPreCaret || At == 0 || Source[At - 1] != u'^') {
      Copy.Append(Source.substr(Copied, At - Copied)).Append(Quote).Append(ReplaceWith).Append(Quote);
      Copied = At + FindTarget.size();
    }
  }
  return Copy.Append(Source.substr(Copied)).Finish();
}

}  // namespace shell
