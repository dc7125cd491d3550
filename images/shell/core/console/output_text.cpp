#include "shell/core/console/output_text.h"

namespace shell {

EFI_STATUS OutputText(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL& Console, PackedText Text) {
  constexpr UINTN PieceLength = 256;
  std::array<CHAR16, PieceLength + 1> Piece;
  EFI_STATUS Outcome = EFI_SUCCESS;
  for (ByteSpan Rest = Text.Bytes(); !Rest.empty() && !IsError(Outcome);) {
    const UINTN Size = CopyBytes(MutableBytesOf(std::span(Piece).first<PieceLength>()), Rest);
    Piece[Size / sizeof(CHAR16)] = CHAR_NULL;
    Rest = Rest.subspan(Size);
    if (const EFI_STATUS Status = Console.OutputString(&Console, Piece.data()); Status != EFI_SUCCESS) {
      Outcome = Status;
    }
  }
  return Outcome;
}

}  // namespace shell
