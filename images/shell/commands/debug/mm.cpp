// mm: shows or changes items of memory, I/O or PCI configuration space, one at a time.
#include "base/arithmetic.h"
#include "shell/commands/debug/address_space.h"
#include "shell/commands/debug/commands.h"
#include "shell/framework/session.h"

namespace shell::debug {
namespace {

constexpr CHAR8 Page[] = {
#embed "mm.man"
};

constexpr COMMAND_SWITCH Switches[] = {
    {u"-mmio"}, {u"-mem"}, {u"-io"}, {u"-pci"}, {u"-pcie"}, {u"-n"}, {u"-w", ArgSwitchValue},
};

struct SpaceRow {
  const CHAR16* Switch;
  MmAccessKind Kind;
  StringId Title;
};

// The first is the default.
constexpr SpaceRow Spaces[] = {
    {u"-mem", MmAccessMemory, Msg::MemoryTitle}, {u"-mmio", MmAccessMmio, Msg::MmioTitle},
    {u"-io", MmAccessIo, Msg::IoTitle},          {u"-pci", MmAccessPci, Msg::PciTitle},
    {u"-pcie", MmAccessPcie, Msg::PcieTitle},
};

constexpr UINT64 PortCount = 0x10000;

// What the command line names.
struct Item {
  const SpaceRow& Space;
  UINTN Width;
  UINT64 Address;

  UINT64 LargestValue() const { return UINT64_MAX >> (64 - 8 * Width); }
  bool IsBeyondPorts() const { return Space.Kind == MmAccessIo && Address > PortCount - Width; }
};

Result<Item> ParseItem(const Invocation& Call) {
  const std::optional<ZStringView> WidthText = Call.Value(u"-w");
  if (Call.Has(u"-w") && !WidthText) {
    return Call.Refuse(Msg::MissingFlagValue, u"-w");
  }
  const auto IsGiven = [&](const SpaceRow& Space) { return Call.Has(Space.Switch); };
  if (std::ranges::count_if(Spaces, IsGiven) > 1) {
    return Call.Refuse(Msg::TooManyArguments);
  }
  const UINTN Width = WidthText ? ShellLibTextToUintn(*WidthText) : 1;
  if (!std::has_single_bit(Width) || Width > sizeof(UINT64)) {
    return Call.Refuse(Msg::BadFlagValue, *WidthText, u"-w");
  }
  const SpaceRow* Given = FindIf(Spaces, IsGiven);
  const Item Named{Given != nullptr ? *Given : Spaces[0], Width,
                   TRY(Call.Number(Call.Arguments()[0], {.ForceHex = true}))};
  if (Named.Address % Width != 0) {
    return Call.Refuse(Msg::AddressNotAligned, Named.Address);
  }
  if (Named.IsBeyondPorts()) {
    return Call.Refuse(Msg::PortOutOfRange);
  }
  return Named;
}

class ItemEditor {
public:
  ItemEditor(Invocation& Call, const Item& First)
      : mCall(Call), mItem(First), mSpace(First.Space.Kind, First.Address, First.Width) {}

  SHELL_STATUS CheckReach() const {
    if (!mSpace.IsConfigurationSpace() || mSpace.HasRootBridge()) {
      return SHELL_SUCCESS;
    }
    return mSpace.MachineHasRootBridge() ? mCall.Refuse(Msg::NotPciAddress, mItem.Address)
                                         : mCall.Fail(SHELL_NOT_FOUND, Msg::NoRootBridge);
  }

  SHELL_STATUS Store(UINT64 Value) const {
    return IsError(mSpace.Write(mItem.Address, Value)) ? AccessFailed() : SHELL_SUCCESS;
  }

  // A script gets the bare value.
  SHELL_STATUS Show(ZStringView Ending) const {
    const Result<UINT64> Value = mSpace.Read(mItem.Address);
    if (!Value) {
      return AccessFailed();
    }
    if (!ShellLibBatchIsActive()) {
      mCall.Print(mItem.Space.Title);
      mCall.Print(Msg::ItemAddress, mItem.Address);
    }
    mCall.Print(Msg::ItemValue, 2 * mItem.Width, *Value & mItem.LargestValue());
    mCall.Print(Ending);
    return SHELL_SUCCESS;
  }

  SHELL_STATUS Walk() {
    while (!mItem.IsBeyondPorts()) {
      TRY(Show(u" > "));
      const Result<String> Line = mCall.AskForText();
      if (!Line) {
        return SHELL_ABORTED;
      }
      const std::u16string_view Answer = TrimStart(*Line, u" ");
      const bool Quits = Answer.find_first_of(u".qQ") == 0;
      if (!Quits && !Answer.empty()) {
        const Result<UINT64> Value = ShellLibTextToUint64(Answer, {.ForceHex = true, .StopAtSpace = true});
        if (!Value || *Value > mItem.LargestValue()) {
          mCall.Complain(Msg::BadInput);
          continue;
        }
        TRY(Store(*Value));
      }
      // At the top of the address space the walk ends, as it does at the end of port space.
      const bool IsLast = RunsPastTop(mItem.Address, 2 * mItem.Width);
      mItem.Address += mItem.Width;
      mCall.Print(u"\r\n");
      if (Quits || IsLast) {
        return SHELL_SUCCESS;
      }
    }
    mCall.Complain(Msg::EndOfPorts);
    return SHELL_SUCCESS;
  }

private:
  Failure AccessFailed() const {
    const bool HasProtocol = mSpace.MachineHasRootBridge() || mSpace.HasCpuIo();
    return mCall.Fail(SHELL_NOT_FOUND, HasProtocol ? StringId(Msg::RootBridgeFailed) : Msg::NoRootBridge);
  }

  Invocation& mCall;
  Item mItem;
  AddressSpace mSpace;
};

SHELL_STATUS MmCommandHandler(Invocation& Call) {
  const Item Named = TRY(ParseItem(Call));
  ItemEditor Editor(Call, Named);
  TRY(Editor.CheckReach());
  if (const std::optional<ZStringView> Value = Call.Argument(1)) {
    return Editor.Store(TRY(Call.Number(*Value, {.ForceHex = true}, Named.LargestValue())));
  }
  return ShellLibBatchIsActive() || Call.Has(u"-n") ? Editor.Show(u"\r\n") : Editor.Walk();
}

}  // namespace

constexpr CommandDescription MmCommand{
    .Name = u"mm",
    .Handler = MmCommandHandler,
    .Help = {Msg::MmPage, Page},
    .Switches = Switches,
    .Arguments = Between(1, 2),
};

}  // namespace shell::debug
