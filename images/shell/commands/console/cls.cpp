// cls: clears the screen, in new colours if they are given.
#include "base/services.h"
#include "base/text.h"
#include "shell/commands/console/commands.h"
#include "uefi/console.h"

namespace shell::console {
namespace {

constexpr CHAR8 Page[] = {
#embed "cls.man"
};

constexpr UINTN ForegroundCount = 16;
constexpr UINTN BackgroundCount = 8;

Result<UINTN> ReadColour(const Invocation& Call, ZStringView Text, UINTN Count, UINTN Digits) {
  const UINTN Colour = ShellLibTextToUintn(Text);
  if (Colour >= Count || Text.empty() || Text.size() > Digits || !IsDecimalDigitChar(Text.front())) {
    return Call.Refuse(Msg::InvalidArgument, Text);
  }
  return Colour;
}

SHELL_STATUS ClsCommandHandler(Invocation& Call) {
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL& Screen = *gST->ConOut;
  const UINTN Attribute = Screen.Mode->Attribute;
  UINTN Foreground = Attribute % ForegroundCount;
  if (Call.Has(u"-sfo")) {
    TRY(Call.Expect(Exactly(0)));
    Call.PrintSfoHeader();
    Call.PrintRecord(Msg::AttributeRecord, Attribute, Foreground,
                     Attribute / ForegroundCount % BackgroundCount);
    return SHELL_SUCCESS;
  }

  if (const auto First = Call.Argument(0)) {
    const UINTN Background = TRY(ReadColour(Call, *First, BackgroundCount, 1));
    if (const auto Second = Call.Argument(1)) {
      Foreground = TRY(ReadColour(Call, *Second, ForegroundCount, 2));
    }
    Ignore(Screen.SetAttribute(&Screen, Background * ForegroundCount + Foreground));
  }
  Ignore(Screen.ClearScreen(&Screen));
  return SHELL_SUCCESS;
}

}  // namespace

constexpr CommandDescription ClsCommand{
    .Name = u"cls",
    .Handler = ClsCommandHandler,
    .Help = {Msg::ClsPage, Page},
    .Switches = SfoSwitchOnly,
    .Arguments = AtMost(2),
};

}  // namespace shell::console
