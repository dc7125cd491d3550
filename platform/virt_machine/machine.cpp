#include "virt_machine/machine.h"

#include <bit>

#include "base/byte_reader.h"
#include "base/protocol.h"
#include "uefi/device_tree.h"

namespace virt_machine {
namespace {

// The root node's "compatible" property names the machine; QEMU's "virt" machine gives this one name.
constexpr std::string_view EmulatedMachine = "linux,dummy-virt";

// Of the flattened device tree of devicetree.org's specification: the header's fields that are used, as
// offsets of big-endian words, and the tokens of the structure block.
constexpr UINTN StructureOffsetField = 8;
constexpr UINTN StringsOffsetField = 12;
constexpr UINT32 BeginNode = 1;
constexpr UINT32 Property = 3;
constexpr UINT32 Nop = 4;

EFI_STATUS SkipToWord(ByteReader& Reader) { return Reader.Skip((4 - Reader.Position() % 4) % 4); }

// Whether the root node's "compatible" list holds the name. The tree comes from the firmware, and is read
// as it would be from anywhere else.
Result<bool> RootIsCompatibleWith(ByteSpan Tree, std::string_view Name) {
  const ByteSpan Structure = Tree.subspan(
      std::min<UINTN>(std::byteswap(TRY(ReadAt<UINT32>(Tree, StructureOffsetField))), Tree.size()));
  const ByteSpan Strings = Tree.subspan(
      std::min<UINTN>(std::byteswap(TRY(ReadAt<UINT32>(Tree, StringsOffsetField))), Tree.size()));
  ByteReader Reader(Structure);
  if (TRY(Reader.ReadBigEndian<UINT32>()) != BeginNode || !TRY(Reader.ReadString8()).empty()) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  TRY(SkipToWord(Reader));
  // The root's properties come before its first child.
  for (;;) {
    const UINT32 Token = TRY(Reader.ReadBigEndian<UINT32>());
    if (Token == Nop) {
      continue;
    }
    if (Token != Property) {
      return false;
    }
    const UINT32 Length = TRY(Reader.ReadBigEndian<UINT32>());
    const UINT32 NameOffset = TRY(Reader.ReadBigEndian<UINT32>());
    ByteReader Value(TRY(Reader.Take(Length)));
    TRY(SkipToWord(Reader));
    ByteReader PropertyName(Strings.subspan(std::min<UINTN>(NameOffset, Strings.size())));
    if (TRY(PropertyName.ReadString8()) != std::string_view("compatible")) {
      continue;
    }
    while (!Value.AtEnd()) {
      if (TRY(Value.ReadString8()) == Name) {
        return true;
      }
    }
    return false;
  }
}

}  // namespace

bool IsQemuVirt() {
  const void* Tree = OrEmpty(FindConfigurationTableByGuid(EFI_DTB_TABLE_GUID));
  if (Tree == nullptr) {
    return false;
  }
  const auto Header = LoadUnaligned<DEVICE_TREE_HEADER>(Tree);
  return std::byteswap(Header.Magic) == DEVICE_TREE_HEADER::ExpectedMagic &&
         OrEmpty(RootIsCompatibleWith(BytesAt(Tree, std::byteswap(Header.TotalSize)), EmulatedMachine));
}

}  // namespace virt_machine
