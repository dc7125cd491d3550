// devtree: shows the controllers as a tree.
#include "shell/commands/driver/arguments.h"
#include "shell/commands/driver/handle_facts.h"
#include "shell/framework/session.h"
#include "uefi/loaded_image.h"

namespace shell::driver {
namespace {

constexpr CHAR8 Page[] = {
#embed "devtree.man"
};

constexpr COMMAND_SWITCH Switches[] = {{u"-d"}, {u"-l", ArgSwitchValue}};

constexpr UINTN IndentPerLevel = 2;
constexpr UINTN DeepestLevel = 64;

class TreePrinter {
public:
  TreePrinter(Invocation& Call, AsciiZStringView Language) : mCall(Call), mLanguage(Language) {}

  SHELL_STATUS DevTreeDisplay(EFI_HANDLE Handle) {
    TRY(mCall.CheckBreak());
    if (IsDriver(Handle) || HasProtocol<EFI_LOADED_IMAGE_PROTOCOL>(Handle)) {
      return SHELL_SUCCESS;
    }
    PrintLine(Handle);
    // A faulty driver can make a device its own descendant.
    if (Contains(mAncestors, Handle) || mAncestors.size() == DeepestLevel) {
      return SHELL_SUCCESS;
    }
    TRY(mAncestors.Append(Handle));
    for (const EFI_HANDLE Child : ChildrenOf(Handle)) {
      TRY(DevTreeDisplay(Child));
    }
    mAncestors.TakeLast();
    return SHELL_SUCCESS;
  }

private:
  void PrintLine(EFI_HANDLE Handle) const {
    const Result<String> Name = ShellLibDeviceName(
        Handle, mCall.Has(u"-d") ? EFI_DEVICE_NAME_USE_DEVICE_PATH : NameOrPath, mLanguage);
    mCall.Print(u"%*s ", mAncestors.size() * IndentPerLevel, u"");
    mCall.Print(Msg::TreeLine, NumberOf(Handle), TextOr(Name, u"Unknown"));
  }

  Invocation& mCall;
  AsciiZStringView mLanguage;
  Handles mAncestors;
};

// In ascending order.
Result<Vector<UINTN>> NumbersOfRoots() {
  Vector<UINTN> Numbers;
  for (const EFI_HANDLE Handle : TRY(EveryHandle())) {
    if (HasProtocol<EFI_DEVICE_PATH_PROTOCOL>(Handle) && ParentsOf(Handle).empty()) {
      const UINTN Number = NumberOf(Handle);
      TRY(Numbers.Insert(std::ranges::upper_bound(Numbers, Number) - Numbers.begin(), Number));
    }
  }
  return Numbers;
}

SHELL_STATUS DevTreeCommandHandler(Invocation& Call) {
  const AsciiString Language = TRY(LanguageOption(Call));
  TreePrinter Tree(Call, Language);
  if (const EFI_HANDLE Top = TRY(HandleArgument(Call, 0))) {
    return Tree.DevTreeDisplay(Top);
  }
  for (const UINTN Number : TRY(NumbersOfRoots())) {
    if (const EFI_HANDLE Root = HandleParsingIndexToHandle(Number)) {
      TRY(Tree.DevTreeDisplay(Root));
    }
  }
  return SHELL_SUCCESS;
}

}  // namespace

constexpr CommandDescription DevTreeCommand{
    .Name = u"devtree",
    .Handler = DevTreeCommandHandler,
    .Help = {Msg::DevTreePage, Page},
    .Switches = Switches,
    .Arguments = AtMost(1),
};

}  // namespace shell::driver
