#include "setup_app/maintenance/console_menus.h"

#include "base/variable.h"
#include "setup_app/maintenance/forms.h"
#include "setup_app/maintenance/stored_options.h"

namespace setup {
namespace {

using Data = BMM_VARSTORE_DATA;
using enum ConsoleKind;

// A malformed variable counts as absent.
DeviceInstances ReadDevices(ConsoleKind Kind, ConsoleMenu& Console) {
  Result<DeviceInstances> Devices = ReadInstanceVariable(ConsoleVariableName(Kind), EFI_GLOBAL_VARIABLE);
  if (!Devices && Devices.error() != EFI_NOT_FOUND && Devices.error() != EFI_UNSUPPORTED) {
    Console.ReadStatus = Devices.error();
  }
  return OrEmpty(std::move(Devices));
}

}  // namespace

ConsoleMenus::ConsoleMenus(VarStoreCopies& Copies)
    : mData(Copies),
      mConsoles{{{ConIn, ConInDev, BmmForm::ConIn, &Data::ConInSelected},
                 {ConOut, ConOutDev, BmmForm::ConOut, &Data::ConOutSelected},
                 {ErrOut, ErrOutDev, BmmForm::ErrOut, &Data::ErrOutSelected}}} {}

EFI_STATUS ConsoleMenus::BmmBuildConsoleMenus() {
  mTerminals = TRY(BmmBuildTerminalMenu());
  std::array<DeviceInstances, 3> Stored;
  const auto StoredFor = [&](ConsoleKind Kind) -> DeviceInstances& {
    return Stored[std::to_underlying(Kind)];
  };
  for (ConsoleMenu& Console : mConsoles) {
    StoredFor(Console.Chosen) = ReadDevices(Console.Chosen, Console);
  }
  for (const ConsoleKind Kind : {ConOut, ConIn, ErrOut}) {
    BmmTerminalsFromConsoleVariable(mTerminals, StoredFor(Kind));
  }
  for (ConsoleMenu& Console : mConsoles) {
    TRY(BmmBuildConsoleMenu(Console, StoredFor(Console.Chosen)));
    TRY(AddTerminals(Console, StoredFor(Console.Chosen)));
  }
  ConsolesToVarstore();
  BmmTerminalsToVarstore();
  return EFI_SUCCESS;
}

EFI_STATUS ConsoleMenus::BmmBuildConsoleMenu(ConsoleMenu& Console, const DeviceInstances& Stored) {
  for (DevicePath& Device : ReadDevices(Console.Present, Console)) {
    if (!BmmIsTerminalPath(Device)) {
      const bool InUse = Contains(Stored, Device);
      TRY(Console.Items.Append({std::move(Device), InUse}));
    }
  }
  return EFI_SUCCESS;
}

// A terminal that is stored with several types has the last of them.
EFI_STATUS ConsoleMenus::AddTerminals(ConsoleMenu& Console, const DeviceInstances& Stored) {
  for (BMM_TERMINAL_INFO& Terminal : mTerminals) {
    bool InUse = false;
    ComValues Tried = Terminal.Values;
    for (const ComChoice& Type : ComSettings[TerminalType].Choices) {
      Tried[TerminalType] = Type.Value;
      if (Contains(Stored, TRY(Terminal.InstanceWith(Tried)))) {
        InUse = true;
        Terminal.Values[TerminalType] = std::max(Terminal.Values[TerminalType], Tried[TerminalType]);
      }
    }
    TRY(Console.Items.Append({TRY(CloneDevicePath(Terminal.Port)), InUse}));
  }
  return EFI_SUCCESS;
}

void ConsoleMenus::ConsolesToVarstore() {
  for (const ConsoleMenu& Console : mConsoles) {
    for (UINTN Position = 0; Position < std::min(Console.Items.size(), MaxMenuItems); ++Position) {
      (mData.BmmFakeNvData.*Console.Selected)[Position] = Console.Items[Position].InUse;
    }
    mData.MarkSaved(Console.Selected);
  }
}

void ConsoleMenus::BmmTerminalsToVarstore() {
  for (UINTN Id = 0; Id < ComSettingCount; ++Id) {
    const ComSetting& Setting = ComSettings[Id];
    for (UINTN Terminal = 0; Terminal < EditableTerminals().size(); ++Terminal) {
      (mData.BmmFakeNvData.*Setting.Chosen)[Terminal] = Setting.ChoiceOf(mTerminals[Terminal].Values[Id]);
    }
    mData.MarkSaved(Setting.Chosen);
  }
}

std::span<const BMM_TERMINAL_INFO> ConsoleMenus::EditableTerminals() const {
  return std::span(mTerminals).first(std::min(mTerminals.size(), MaxMenuItems));
}

const ComSetting* ConsoleMenus::FirstChangedSetting() const {
  return FindIf(ComSettings, [this](const ComSetting& Setting) {
    return CompareMem(&(mData.BmmFakeNvData.*Setting.Chosen), &(mData.SavedNvData.*Setting.Chosen),
                      EditableTerminals().size()) != 0;
  });
}

// A value that no choice stands for is kept until the user makes another choice.
Result<ComValues> ConsoleMenus::ChosenValuesOf(UINTN Terminal) const {
  ComValues Values = mTerminals[Terminal].Values;
  for (UINTN Id = 0; Id < ComSettingCount && Terminal < MaxMenuItems; ++Id) {
    const ComSetting& Setting = ComSettings[Id];
    const UINT8 Choice = (mData.BmmFakeNvData.*Setting.Chosen)[Terminal];
    if (Choice >= Setting.Choices.size()) {
      return Failure(EFI_INVALID_PARAMETER);
    }
    if (Choice != Setting.ChoiceOf(Values[Id])) {
      Values[Id] = Setting.Choices[Choice].Value;
    }
  }
  return Values;
}

EFI_STATUS ConsoleMenus::StoreTerminalSettings() {
  Vector<ComValues> Chosen;
  for (UINTN Terminal = 0; Terminal < mTerminals.size(); ++Terminal) {
    TRY(Chosen.Append(TRY(ChosenValuesOf(Terminal))));
  }
  for (const ConsoleMenu& Console : mConsoles) {
    TRY(BmmWriteConsoleVariable(Console));
  }
  for (UINTN Terminal = 0; Terminal < mTerminals.size(); ++Terminal) {
    mTerminals[Terminal].Values = Chosen[Terminal];
  }
  for (const ComSetting& Setting : ComSettings) {
    mData.MarkSaved(Setting.Chosen);
  }
  return EFI_SUCCESS;
}

EFI_STATUS ConsoleMenus::BmmWriteConsoleVariable(const ConsoleMenu& Console) {
  TRY(Console.ReadStatus);
  const UINTN FirstTerminal = Console.Items.size() - mTerminals.size();
  std::optional<DevicePath> Path;
  for (UINTN Position = 0; Position < Console.Items.size(); ++Position) {
    if (!Console.IsSelected(mData.BmmFakeNvData, Position)) {
      continue;
    }
    const UINTN Terminal = Position - FirstTerminal;
    const DevicePath Instance =
        TRY(Position < FirstTerminal ? CloneDevicePath(Console.Items[Position].Path)
                                     : mTerminals[Terminal].InstanceWith(TRY(ChosenValuesOf(Terminal))));
    Path = TRY(AppendInstanceToDevicePath(Path, Instance));
  }
  TRY(OverwriteVariable(ConsoleVariableName(Console.Chosen), Path ? Path->Bytes() : ByteSpan()));
  mData.MarkSaved(Console.Selected);
  return EFI_SUCCESS;
}

}  // namespace setup
