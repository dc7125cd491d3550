#include "fat_space/free_space.h"

#include <algorithm>

#include "base/arithmetic.h"
#include "base/pages.h"

namespace fat_space {
namespace {

// The table is read in pieces of this size. Whole pages suit any device's alignment up to a page, and
// the piece holds any FAT12 table whole, whose entries would otherwise straddle the pieces.
constexpr UINTN PiecePages = 16;
constexpr UINT32 FreeEntry = 0;
constexpr UINT32 Fat32EntryBits = 0x0FFF'FFFF;

// The free entries among those numbered First up to End; Piece begins with entry Base and lies on a page.
template <typename Entry, UINT32 Mask>
UINT64 CountFree(ByteSpan Piece, UINT64 Base, UINT64 First, UINT64 End) {
  const std::span Entries(reinterpret_cast<const Entry*>(Piece.data()), Piece.size() / sizeof(Entry));
  return std::ranges::count_if(Entries.subspan(First - Base, End - First),
                               [](Entry Value) { return (Value & Mask) == FreeEntry; });
}

// Two entries of twelve bits share three bytes; the whole table is in the piece.
UINT64 CountFree12(ByteSpan Table, UINT64 First, UINT64 End) {
  UINT64 Free = 0;
  for (UINT64 Index = First; Index < End; ++Index) {
    const UINT16 Pair = LoadUnaligned<UINT16>(&Table[Index + Index / 2]);
    Free += ((Index % 2 != 0 ? Pair >> 4 : Pair) & 0x0FFF) == FreeEntry;
  }
  return Free;
}

// Piece holds the table from byte Offset on.
UINT64 CountFreeIn(const FatLayout& Layout, ByteSpan Piece, UINT64 Offset) {
  constexpr UINT64 FirstCluster = 2;
  const UINT64 End = FirstCluster + Layout.Clusters;
  switch (Layout.Kind) {
    case FatKind::Fat12: return CountFree12(Piece, FirstCluster, End);
    case FatKind::Fat16: {
      const UINT64 Base = Offset / sizeof(UINT16);
      return CountFree<UINT16, 0xFFFF>(Piece, Base, std::max(Base, FirstCluster),
                                       std::min(End, Base + Piece.size() / sizeof(UINT16)));
    }
    case FatKind::Fat32: {
      const UINT64 Base = Offset / sizeof(UINT32);
      return CountFree<UINT32, Fat32EntryBits>(Piece, Base, std::max(Base, FirstCluster),
                                               std::min(End, Base + Piece.size() / sizeof(UINT32)));
    }
  }
  return 0;
}

}  // namespace

Result<VolumeSpace> MeasureFreeSpace(EFI_BLOCK_IO_PROTOCOL& Disk) {
  const Pages Room = TRY(Pages::Allocate(PiecePages));
  const MutableByteSpan Piece = Room.Bytes();
  const FatLayout Layout = TRY(FatLayout::Read(Disk, Piece));

  UINT64 Free = 0;
  for (UINT64 Offset = 0; Offset < Layout.TableBytes; Offset += Piece.size()) {
    const UINTN Size =
        AlignUp(std::min<UINT64>(Piece.size(), Layout.TableBytes - Offset), Layout.BytesPerSector);
    TRY(Disk.ReadBlocks(&Disk, Disk.Media->MediaId, Layout.TableStart + Offset / Layout.BytesPerSector, Size,
                        Piece.data()));
    Free += CountFreeIn(Layout, Piece.first(Size), Offset);
  }
  return VolumeSpace{.TotalBytes = Layout.VolumeBytes,
                     .FreeBytes = Free * Layout.BytesPerCluster,
                     .BytesPerCluster = Layout.BytesPerCluster};
}

}  // namespace fat_space
