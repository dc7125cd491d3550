/*
 * Turns a PCI class code into names by searching PciClassTree, a text with one code and name on
 * each line, once each for the base class, the sub-class and the interface.
 */
#include "shell/commands/pci/class_names.h"

#include "shell/commands/pci/class_tree.h"
#include "shell/framework/output.h"

namespace shell::pci {
namespace {

constexpr std::string_view Undefined = "UNDEFINED";

struct Found {
  std::string_view Name = Undefined;
  bool IsLeaf = false;
};

Found Find(UINT32 Code, UINTN Digits) {
  std::array<CHAR8, sizeof("\n000000 ")> Room;
  // The line break and the space make the match exact: 0x0300 with 4 digits gives "\n0300 ", which
  // cannot match the line of 030000.
  const std::string_view Key(Room.data(), AsciiStrFormat(Room, "%c%0*x ", '\n', Digits, Code));
  const UINTN At = PciClassTree.find(Key);
  if (At == PciClassTree.npos) {
    return {};
  }
  const std::string_view Rest = PciClassTree.substr(At + Key.size());
  const UINTN End = Rest.find('\n');
  // An entry is a leaf unless the next line begins with its digits, as 030000 would after 0300.
  return {Rest.substr(0, End), !Rest.substr(End).starts_with(Key.substr(0, Key.size() - 1))};
}

}  // namespace

PCI_CLASS_NAMES PciLookupClassNames(UINT32 ClassCode) {
  const Found Sub = Find(ClassCode >> 8, 4);
  // A sub-class that names no interfaces has interface 0, without a name.
  const bool IsNameless = Sub.IsLeaf && static_cast<UINT8>(ClassCode) == 0;
  return {Find(ClassCode >> 16, 2).Name, Sub.Name, IsNameless ? "" : Find(ClassCode, 6).Name};
}

void PciPrintClassCode(UINT32 ClassCode, bool IncludeProgrammingInterface) {
  const PCI_CLASS_NAMES Names = PciLookupClassNames(ClassCode);
  ShellLibPrint(IncludeProgrammingInterface ? u"%s - %s - %s" : u"%s - %s", Names.Base, Names.Sub,
                Names.ProgIf);
}

}  // namespace shell::pci
