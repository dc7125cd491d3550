#include "shell/editors/common/pointer.h"

#include "base/protocol.h"

namespace shell::editor {
namespace {

constexpr INT64 MillimetresAcrossScreen = 50;

UINTN MovedWithin(UINTN Place, INT64 Distance, UINTN First, UINTN Last) {
  const INT64 Moved = std::max(static_cast<INT64>(Place) + Distance, static_cast<INT64>(First));
  return std::min(static_cast<UINTN>(Moved), Last);
}

}  // namespace

INT64 Pointer::Axis::Cells(INT32 Movement, UINT64 Resolution, UINTN CellsAcross) {
  if (Resolution == 0) {
    return 0;
  }
  const INT64 CountsAcross =
      static_cast<INT64>(std::min<UINT64>(Resolution, UINT32_MAX)) * MillimetresAcrossScreen;
  const auto Extent = static_cast<INT64>(CellsAcross);
  const INT64 Scaled = (Accumulator + Movement) * Extent;
  Accumulator = Scaled % CountsAcross / Extent;
  return Scaled / CountsAcross;
}

void Pointer::Find() {
  mMouseInterface = OrEmpty(ProtocolOn<EFI_SIMPLE_POINTER_PROTOCOL>(gST->ConsoleInHandle));
  if (mMouseInterface == nullptr) {
    mMouseInterface = OrEmpty(LocateProtocol<EFI_SIMPLE_POINTER_PROTOCOL>());
  }
}

std::optional<EFI_SIMPLE_POINTER_STATE> Pointer::Poll(const Screen& Display) {
  EFI_SIMPLE_POINTER_STATE State{};
  if (!MouseSupported() || IsError(mMouseInterface->GetState(mMouseInterface, &State))) {
    return std::nullopt;
  }
  if (HasMoved(State)) {
    const EFI_SIMPLE_POINTER_MODE& Mode = *mMouseInterface->Mode;
    const INT64 TextX = mX.Cells(State.RelativeMovementX, Mode.ResolutionX, Display.Columns());
    const INT64 TextY = mY.Cells(State.RelativeMovementY, Mode.ResolutionY, Display.Rows());
    MousePosition = {MovedWithin(MousePosition.Row, TextY, Screen::FirstWorkRow, Display.Rows() - 1),
                     MovedWithin(MousePosition.Column, TextX, mColumns.FirstColumn,
                                 std::min(mColumns.LastColumn, Display.Columns()))};
  }
  return State;
}

}  // namespace shell::editor
