// dmem: dumps memory, and explains the system table.
#include "base/arithmetic.h"
#include "base/processor.h"
#include "base/protocol.h"
#include "shell/commands/debug/commands.h"
#include "shell/framework/hex_dump.h"
#include "uefi/pci.h"
#include "uefi/system_descriptions.h"

namespace shell::debug {
namespace {

constexpr CHAR8 Page[] = {
#embed "dmem.man"
};

constexpr COMMAND_SWITCH Switches[] = {{u"-mmio"}};

constexpr UINT64 DefaultSize = 512;
constexpr UINTN Indent = 2;
// Ctrl-C is looked for once in so many bytes: 64 lines, which take under half a second at 115200 baud.
constexpr UINT64 BreakInterval = 1024;

SHELL_STATUS DmemShowMmio(Invocation& Call, UINT64 Address, UINT64 Size) {
  EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* Bridge = OrEmpty(LocateProtocol<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL>());
  if (Bridge == nullptr) {
    return Call.Fail(SHELL_NOT_FOUND, Msg::NoRootBridge);
  }
  Buffer Bytes = TRY(Buffer::OfSize(Size));
  if (Size != 0 && IsError(Bridge->Mem.Read(Bridge, EfiPciWidthUint8, Address, Size, Bytes.data()))) {
    return Call.Fail(SHELL_NOT_FOUND, Msg::RootBridgeFailed);
  }
  Call.Print(Msg::MmioDumpTitle, Address, Size);
  for (UINT64 Done = 0; Done < Size; Done += BreakInterval) {
    TRY(Call.CheckBreak());
    ShellCommandHexDump(Indent, Address + Done,
                        ByteSpan(Bytes).subspan(Done, std::min(BreakInterval, Size - Done)));
  }
  return SHELL_SUCCESS;
}

// A line at a time, so that what comes before an address with nothing behind it is shown, as on a board.
SHELL_STATUS DumpInPlace(Invocation& Call, UINT64 Address, UINT64 Size) {
  std::array<UINT8, HexDumpBytesPerLine> Line;
  for (UINT64 Done = 0; Done < Size; Done += Line.size()) {
    if (Done % BreakInterval == 0) {
      TRY(Call.CheckBreak());
    }
    const UINTN Length = std::min<UINT64>(Line.size(), Size - Done);
    ProcessorReadMemory(Address + Done, Line.data(), Length);
    ShellCommandHexDump(Indent, Address + Done, std::span(Line).first(Length));
  }
  return SHELL_SUCCESS;
}

const void* LastTableOf(std::initializer_list<EFI_GUID> Guids) {
  const void* Table = nullptr;
  for (const EFI_CONFIGURATION_TABLE& Entry : std::span(gST->ConfigurationTable, gST->NumberOfTableEntries)) {
    Table = Contains(Guids, Entry.VendorGuid) ? Entry.VendorTable : Table;
  }
  return Table;
}

void ExplainSystemTable(const Invocation& Call) {
  Call.Print(Msg::SystemTableSummary, gST, gST->Hdr.HeaderSize, gST->Hdr.Revision, gST->ConIn, gST->ConOut,
             gST->StdErr, gST->RuntimeServices, gST->BootServices, LastTableOf({SAL_SYSTEM_TABLE_GUID}),
             LastTableOf({ACPI_TABLE_GUID}), LastTableOf({EFI_ACPI_20_TABLE_GUID}),
             LastTableOf({MPS_TABLE_GUID}), LastTableOf({SMBIOS_TABLE_GUID, SMBIOS3_TABLE_GUID}));
}

SHELL_STATUS DmemCommandHandler(Invocation& Call) {
  const auto SystemTable = reinterpret_cast<UINTN>(gST);
  const Result<UINT64> GivenAddress = HexArgumentOr(Call, 0, SystemTable);
  const UINT64 Size = TRY(HexArgumentOr(Call, 1, DefaultSize));
  const UINT64 Address = TRY(GivenAddress);
  if (RunsPastTop(Address, Size)) {
    return Call.Refuse(Msg::InvalidArgument, *Call.Argument(Call.Argument(1) ? 1 : 0));
  }

  SHELL_STATUS Status = SHELL_SUCCESS;
  if (Call.Has(u"-mmio")) {
    Status = DmemShowMmio(Call, Address, Size);
  } else {
    Call.Print(Msg::MemoryDumpTitle, Address, Size);
    Status = DumpInPlace(Call, Address, Size);
  }
  if (Status == SHELL_ABORTED) {
    return Status;
  }
  if (Address == SystemTable) {
    ExplainSystemTable(Call);
  }
  return Status;
}

}  // namespace

constexpr CommandDescription DmemCommand{
    .Name = u"dmem",
    .Handler = DmemCommandHandler,
    .Help = {Msg::DmemPage, Page},
    .Switches = Switches,
    .Arguments = AtMost(2),
};

}  // namespace shell::debug
