#include "shell/commands/file/paths.h"

#include "base/path.h"
#include "base/text.h"
#include "shell/framework/file.h"
#include "shell/framework/shortage.h"

namespace shell::file {

Result<String> JoinCurrentDirectory(std::u16string_view Path, std::u16string_view Current) {
  if (Path.contains(u':')) {
    return String::Copy(Path);
  }
  if (Current.empty()) {
    return Failure(HasNotedShortage() ? EFI_OUT_OF_RESOURCES : EFI_NO_MAPPING);
  }
  if (Path.starts_with(u'\\') || Path.starts_with(u'/')) {
    return String::Join({Current.substr(0, Current.find(u':') + 1), Path});
  }
  return String::Join({Current, u"\\", Path});
}

Result<String> QualifyPath(std::u16string_view Path) {
  String Full = TRY(JoinCurrentDirectory(Path));
  NormalizePath(Full);
  Full.Truncate(TrimEnd(Full, u"*").size());
  return Full;
}

EFI_STATUS VerifyParentDirectories(std::u16string_view Path) {
  for (UINTN End = Path.find(u'\\', 1); End != Path.npos; End = Path.find(u'\\', End + 1)) {
    if (Path[End - 1] != u':') {
      TRY(ShellLibOpenByName(TRY(String::Copy(Path.substr(0, End))), OpenMode::Read));
    }
  }
  return EFI_SUCCESS;
}

std::optional<UINTN> FindCaseInsensitiveMismatch(std::u16string_view Source, std::u16string_view Target,
                                                 UINTN Count) {
  Source = Source.substr(0, Count);
  Target = Target.substr(0, Count);
  const auto [Left, Right] =
      std::ranges::mismatch(Source, Target, {}, UpcaseChar<CHAR16>, UpcaseChar<CHAR16>);
  if (Left == Source.end() && Right == Target.end()) {
    return std::nullopt;
  }
  return Left - Source.begin();
}

Result<String> StripQuotes(std::u16string_view Text) {
  String Clean = TRY(String::Copy(Text));
  for (UINTN At = 0; (At = Clean.View().find(u'"', At)) != Text.npos; ++At) {
    Clean.Erase(At);
  }
  return Clean;
}

}  // namespace shell::file
