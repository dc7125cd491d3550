// The messages of the Debug1 set's general commands.
#pragma once

#include "shell/commands/debug_common/messages.h"
#include "shell/framework/help_page.h"

namespace shell::debug::Msg {

using namespace debug_common::Msg;

MESSAGE_TABLE;

// Files
MESSAGE(FileNotFound, 532, u"%H%s%N: File not found - '%H%s%N'\r\n");
MESSAGE(DirectoryNotPermitted, 533, u"%H%s%N: Directories are not permitted - '%H%s%N'\r\n");
MESSAGE(WriteError, 536, u"%H%s%N: Write file error - '%H%s%N'\r\n");
MESSAGE(ReadError, 537, u"%H%s%N: Read file error - '%H%s%N'\r\n");

// setsize
MESSAGE(SizeNotSpecified, 534, u"%H%s%N: A valid size must be specified\r\n");
MESSAGE(FileNotSpecified, 535, u"%H%s%N: File not specified\r\n");
MESSAGE(VolumeFull, 538, u"%H%s%N: The volume is full\r\n");
MESSAGE(CannotChangeSize, 539, u"%H%s%N: Unable to change size on '%B%s%N'\r\n");
MESSAGE(SizeChanged, 540, u"Size changed on '%B%s%N'.\r\n");

// dblk
MESSAGE(BlockTitle, 541, u"LBA %016LX Size %08x bytes BlkIo %0x\r\n");

// comp
MESSAGE(CompareTitle, 542, u"Compare %s to %s.\r\n");
MESSAGE(SizeMismatch, 543, u"Difference # 1: File size mismatch.\r\n");
MESSAGE(DifferenceOneLong, 544,
        u"Difference #% 2d:\r\n"
        u"File1: %s\r\n  %08x: %02x                               *%c*\r\n"
        u"File2: %s\r\n  %08x: %02x                               *%c*\r\n");
MESSAGE(DifferenceTwoLong, 545,
        u"Difference #% 2d:\r\n"
        u"File1: %s\r\n  %08x: %02x %02x                            *%c%c*\r\n"
        u"File2: %s\r\n  %08x: %02x %02x                            *%c%c*\r\n");
MESSAGE(DifferenceThreeLong, 546,
        u"Difference #% 2d:\r\n"
        u"File1: %s\r\n  %08x: %02x %02x %02x                         *%c%c%c*\r\n"
        u"File2: %s\r\n  %08x: %02x %02x %02x                         *%c%c%c*\r\n");
MESSAGE(DifferenceFourLong, 547,
        u"Difference #% 2d:\r\n"
        u"File1: %s\r\n  %08x: %02x %02x %02x %02x                      *%c%c%c%c*\r\n"
        u"File2: %s\r\n  %08x: %02x %02x %02x %02x                      *%c%c%c%c*\r\n");
MESSAGE(DifferencesFound, 548, u"[difference(s) encountered] \r\n");
MESSAGE(NoDifferences, 549, u"[no differences encountered]\r\n");

// mode
MESSAGE(CannotChangeMode, 550, u"%H%s%N: Unable to change the mode.\r\n");
MESSAGE(NoMatchingMode, 551, u"%H%s%N: No matching mode found to set\r\n");
MESSAGE(ModeListTitle, 552, u"Available modes for console output device.\r\n");
MESSAGE(ModeListRow, 553, u"  Col % 5d Row % 5d  %c\r\n");

// memmap
MESSAGE(NoMemoryMap, 554, u"%H%s%N: Unable to get memory map\r\n");
MESSAGE(MemoryMapTitle, 555, u"Type       Start            End              # Pages          Attributes\r\n");
MESSAGE(MemoryMapRow, 556, u"% -10s %016LX-%016LX %016LX %016LX\r\n");
MESSAGE(MemoryMapSummary, 557,
        u" \r\n"
        u"  Reserved  : %,14ld Pages (%,ld Bytes)\r\n"
        u"  LoaderCode: %,14ld Pages (%,ld Bytes)\r\n"
        u"  LoaderData: %,14ld Pages (%,ld Bytes)\r\n"
        u"  BS_Code   : %,14ld Pages (%,ld Bytes)\r\n"
        u"  BS_Data   : %,14ld Pages (%,ld Bytes)\r\n"
        u"  RT_Code   : %,14ld Pages (%,ld Bytes)\r\n"
        u"  RT_Data   : %,14ld Pages (%,ld Bytes)\r\n"
        u"  ACPI_Recl : %,14ld Pages (%,ld Bytes)\r\n"
        u"  ACPI_NVS  : %,14ld Pages (%,ld Bytes)\r\n"
        u"  MMIO      : %,14ld Pages (%,ld Bytes)\r\n"
        u"  MMIO_Port : %,14ld Pages (%,ld Bytes)\r\n"
        u"  PalCode   : %,14ld Pages (%,ld Bytes)\r\n"
        u"  Available : %,14ld Pages (%,ld Bytes)\r\n"
        u"  Persistent: %,14ld Pages (%,ld Bytes)\r\n"
        u"              -------------- \r\n"
        u"Total Memory: %,14ld MB (%,ld Bytes)\r\n");
MESSAGE(MemoryMapRecord, 558, u"MemoryMap,\"%s\",\"%LX\",\"%LX\",\"%LX\",\"%LX\"\r\n");
MESSAGE(MemoryMapSummaryRecord, 559,
        u"MemoryMapSummary,\"%Ld\",\"%Ld\",\"%Ld\",\"%Ld\",\"%Ld\",\"%Ld\",\"%Ld\",\"%Ld\""
        u",\"%Ld\",\"%Ld\",\"%Ld\",\"%Ld\",\"%Ld\",\"%Ld\",\"%Ld\",\"%Ld\"\r\n");

// eficompress and efidecompress
MESSAGE(CannotOpenOutput, 531, u"Unable to open file on '%B%s%N' with: %r.\r\n");
MESSAGE(CannotCompress, 560, u"Unable to compress: %r.\r\n");
MESSAGE(CannotDecompress, 561, u"Unable to decompress: %r.\r\n");
MESSAGE(NotCompressed, 562,
        u"The file does not appear to be a compressed file.  Cannot continue. \"%H%s%N\"\r\n");

// dmem
MESSAGE(MemoryDumpTitle, 563, u"Memory Address %016LX %X Bytes\r\n");
MESSAGE(MmioDumpTitle, 564, u"Memory Mapped IO Address %016LX %X Bytes\r\n");
MESSAGE(SystemTableSummary, 565,
        u"\r\nValid EFI Header at Address %016Lx\r\n"
        u"---------------------------------------------\r\n"
        u"System: Table Structure size %08x revision %08x\r\n"
        u"ConIn (%016LX) ConOut (%016LX) StdErr (%016LX)\r\n"
        u"Runtime Services %016LX\r\n"
        u"Boot Services    %016LX\r\n"
        u"SAL System Table %016LX\r\n"
        u"ACPI Table       %016LX\r\n"
        u"ACPI 2.0 Table   %016LX\r\n"
        u"MPS Table        %016LX\r\n"
        u"SMBIOS Table     %016LX\r\n");

// loadpcirom
MESSAGE(RomResult, 566, u"Image '%B%s%N' load result: %r\r\n");
MESSAGE(RomImageCorrupt, 567, u"%H%s%N: File '%B%s%N' Image %d is corrupt.\r\n");
MESSAGE(RomImageNotLoaded, 568, u"%H%s%N: File '%B%s%N' Image %d unable to load.\r\n");
MESSAGE(RomImageNotStarted, 569, u"%H%s%N: File '%B%s%N' Image %d unable to start.\r\n");

// mm
MESSAGE(AddressNotAligned, 570, u"%H%s%N: Address parameter %016LX is not aligned.\r\n");
MESSAGE(NotPciAddress, 571, u"%H%s%N: Address parameter %016LX is not a valid PCI/PCIE address.\r\n");
MESSAGE(PortOutOfRange, 572, u"%H%s%N: IO address out of range 0 - 0xFFFF\r\n");
MESSAGE(MmioTitle, 573, u"%HMMIO%N");
MESSAGE(IoTitle, 574, u"%HIO%N");
MESSAGE(PciTitle, 575, u"%HPCI%N");
MESSAGE(MemoryTitle, 576, u"%HMEM%N");
MESSAGE(PcieTitle, 577, u"%HPCIE%N");
MESSAGE(ItemAddress, 578, u"  0x%016lx : ");
MESSAGE(ItemValue, 579, u"0x%0*lx");
MESSAGE(EndOfPorts, 580, u"%H%s%N: IO address out of range\r\n");
MESSAGE(BadInput, 581, u"%H%s%N: Input had incorrect format\r\n");

// setvar
MESSAGE(VariableTitle, 582, u"%g - %s - %04x Bytes\r\n");
MESSAGE(CannotSetVariable, 583, u"%H%s%N: Unable to set - %H%g%N - %H%s%N\r\n");
MESSAGE(CannotGetVariable, 584, u"%H%s%N: Unable to get - %H%g%N - %H%s%N\r\n");
MESSAGE(BadDevicePathText, 585, u"%H%s%N: DevicePathFromText conversion was not successful.\r\n");

// sermode
MESSAGE(NoSerialPorts, 586, u"%H%s%N: No serial ports found.\r\n");
MESSAGE(NoSuchSerialPort, 587, u"%H%s%N: No serial port or specified serial port found.\r\n");
MESSAGE(NotSerialHandle, 588, u"%H%s%N: Handle %H%02x%N is not a serial device handle.\r\n");
MESSAGE(SerialModeSet, 589, u"Mode set on handle %H%02x%N successfully.\r\n");
MESSAGE(SerialModeNotSet, 590, u"%H%s%N: Mode change on handle %H%02x%N was not successful.\r\n");
MESSAGE(SerialSettings, 591, u"%x(%08x) - (%ld, %c, %d, %s)\r\n");
MESSAGE(SerialModeUnsupported, 592,
        u"%H%s%N: One or more of the new settings is not supported on handle %H%02x%N.\r\n");
MESSAGE(SerialDeviceError, 593,
        u"%H%s%N: The serial device on handle %H%02x%N is not functioning correctly.\r\n");

// dmpstore
MESSAGE(SavingVariables, 752, u"Save variable to file: %H%s%N.\r\n");
MESSAGE(LoadingVariables, 753, u"Load and set variables from file: %H%s%N.\r\n");
MESSAGE(VariableNotLoaded, 754, u"%H%s%N: Failed to set variable %H%s%N: %r.\r\n");
MESSAGE(BadVariableFile, 755, u"%H%s%N: Incorrect file format.\r\n");
MESSAGE(VariableHeading, 756, u"Variable %H%s%N '%H%g%N:%H%s%N' DataSize = 0x%02x\r\n");
MESSAGE(VariableDeleted, 757, u"Delete variable '%H%g%N:%H%s%N': %r\r\n");
MESSAGE(NoVariables, 758, u"%H%s%N: No matching variables found.\r\n");
MESSAGE(EmptyVariableRecord, 759, u"VariableInfo,\"\",\"\",\"\",\"\",\"\"\r\n");
MESSAGE(NoVariableOfGuidAndName, 760, u"%H%s%N: No matching variables found. Guid %g, Name %s\r\n");
MESSAGE(NameAndGuidRecord, 761, u"VariableInfo,\"%s\",\"%g\",\"\",\"\",\"\"\r\n");
MESSAGE(NoVariableOfName, 762, u"%H%s%N: No matching variables found. Name %s\r\n");
MESSAGE(NameRecord, 763, u"VariableInfo,\"%s\",\"\",\"\",\"\",\"\"\r\n");
MESSAGE(NoVariableOfGuid, 764, u"%H%s%N: No matching variables found. Guid %g\r\n");
MESSAGE(GuidRecord, 765, u"VariableInfo,\"\",\"%g\",\"\",\"\",\"\"\r\n");
MESSAGE(VariableRecord, 766, u"VariableInfo,\"%s\",\"%g\",\"0x%x\",\"0x%x\",\"%s\"\r\n");

// Help pages, after every message.
HELP_PAGE(CompPage, 767);
HELP_PAGE(SetSizePage, 768);
HELP_PAGE(ModePage, 769);
HELP_PAGE(MemMapPage, 770);
HELP_PAGE(EfiCompressPage, 771);
HELP_PAGE(EfiDecompressPage, 772);
HELP_PAGE(DmemPage, 773);
HELP_PAGE(MmPage, 774);
HELP_PAGE(LoadPciRomPage, 775);
HELP_PAGE(SetVarPage, 776);
HELP_PAGE(SerModePage, 777);
HELP_PAGE(DmpStorePage, 780);
HELP_PAGE(DblkPage, 781);

}  // namespace shell::debug::Msg
