#include "shell/commands/driver/arguments.h"

#include "shell/framework/handle_index.h"

namespace shell::driver {

EFI_HANDLE HandleOfText(std::u16string_view Text) {
  return HandleParsingIndexToHandle(OrEmpty(ShellLibTextToUint64(Text, {.ForceHex = true})));
}

Result<EFI_HANDLE> HandleArgument(const Invocation& Call, UINTN Index) {
  const std::optional<ZStringView> Text = Call.Argument(Index);
  const EFI_HANDLE Handle = Text ? HandleOfText(*Text) : nullptr;
  if (Text && Handle == nullptr) {
    return Call.Refuse(Msg::HandleNotFound, *Text);
  }
  return Handle;
}

Result<Subject> SubjectArguments(const Invocation& Call) {
  return Subject{TRY(HandleArgument(Call, 0)), TRY(HandleArgument(Call, 1)), TRY(HandleArgument(Call, 2))};
}

Result<AsciiString> LanguageOption(const Invocation& Call) {
  if (Call.Has(u"-l") && !Call.Value(u"-l")) {
    return Call.Refuse(Msg::MissingFlagValue, u"-l");
  }
  return Narrow(Call.Value(u"-l").value_or(u""));
}

}  // namespace shell::driver
