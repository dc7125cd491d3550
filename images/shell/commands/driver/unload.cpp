// unload: removes a loaded image from memory.
#include "shell/commands/driver/arguments.h"
#include "shell/commands/driver/handle_facts.h"
#include "shell/framework/protocol_dump.h"
#include "uefi/loaded_image.h"

namespace shell::driver {
namespace {

constexpr CHAR8 Page[] = {
#embed "unload.man"
};

constexpr COMMAND_SWITCH Switches[] = {{u"-n"}, {u"-v"}, {u"-verbose"}};

void UnloadShowImageInfo(EFI_HANDLE Image) {
  ShellLibPrint(u"%s",
                TextOr(HandleParsingDumpProtocol(Image, EFI_LOADED_IMAGE_PROTOCOL::Guid, true), nullptr));
}

SHELL_STATUS UnloadCommandHandler(Invocation& Call) {
  const EFI_HANDLE Image = TRY(HandleArgument(Call, 0));
  const UINTN Number = NumberOf(Image);
  if (Call.Has(u"-v") || Call.Has(u"-verbose")) {
    UnloadShowImageInfo(Image);
  }
  if (!Call.Has(u"-n")) {
    Call.Print(Msg::UnloadQuestion, Number);
    if (const Result<PROMPT_ANSWER> Answer = Call.Ask(PromptYesNo); Answer != AnswerYes) {
      return ShellStatusOfService(StatusOf(Answer));
    }
  }
  const EFI_STATUS Status = gBS->UnloadImage(Image);
  RetireNumbersOfGoneHandles();
  Call.Print(Msg::HandleResult, u"Unload", Number, Status);
  return ShellStatusOfService(Status);
}

}  // namespace

constexpr CommandDescription UnloadCommand{
    .Name = u"unload",
    .Handler = UnloadCommandHandler,
    .Help = {Msg::UnloadPage, Page},
    .Switches = Switches,
    .Arguments = Exactly(1),
};

}  // namespace shell::driver
