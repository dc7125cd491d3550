// What smbiosview makes of the fields of single structures, and of the event log.
#include <gmock/gmock.h>

#include <random>
#include <set>

#include "base/pages.h"
#include "shell/commands/smbios/decoders/decoders.h"
#include "shell/commands/smbios/layouts.h"
#include "smbios_fixture.h"

namespace {

using namespace shell::smbios;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

// Count is in bytes, and a byte takes two hex digits.
std::string Zeros(UINTN Count) { return std::string(2 * Count, '0'); }

TEST(SmbiosTables, NamesCoverTheValuesThatTheyShould) {
  using Runs = std::vector<std::pair<UINT32, UINT32>>;
  // Each pair is the first and last value, both included, of an unbroken run of values that have a
  // name. Runs must be in rising order and as long as possible, since the loop below builds them
  // that way: {0, 3}, {4, 8} would not equal {0, 8}.
  const std::pair<const Decoder&, Runs> Tables[] = {
      {SmbiosPrintSystemWakeupType, {{0, 8}}},
      {SmbiosPrintBaseBoardFeatureFlags, {{0, 4}}},
      {SmbiosPrintBaseBoardType, {{1, 0x0D}}},
      {SmbiosPrintChassisState, {{1, 6}}},
      {SmbiosPrintChassisSecurityStatus, {{1, 5}}},
      {SmbiosPrintProcessorType, {{1, 6}}},
      {SmbiosPrintProcessorUpgrade, {{1, 0x2C}}},
      {SmbiosPrintProcessorCharacteristics, {{1, 7}}},
      {SmbiosPrintMemoryErrorDetectMethod, {{1, 8}}},
      {SmbiosPrintMemoryErrorCorrectCapability, {{0, 5}}},
      {SmbiosPrintMemoryInterleaveSupport, {{1, 7}}},
      {SmbiosPrintMemorySpeeds, {{0, 4}}},
      {SmbiosPrintMemoryModuleVoltage, {{0, 2}}},
      {SmbiosPrintMemoryModuleType, {{0, 10}}},
      {SmbiosPrintMemoryModuleErrorStatus, {{0, 2}}},
      {SmbiosPrintCacheSramType, {{0, 6}}},
      {SmbiosPrintCacheErrorCorrectionType, {{1, 6}}},
      {SmbiosPrintCacheSystemCacheType, {{1, 5}}},
      {SmbiosPrintCacheAssociativity, {{1, 0x0E}}},
      {SmbiosPrintPortConnectorType, {{0, 0x22}, {0xA0, 0xA4}, {0xFF, 0xFF}}},
      {SmbiosPrintPortType, {{0, 0x21}, {0xA0, 0xA1}, {0xFF, 0xFF}}},
      {SmbiosPrintSystemSlotType, {{1, 0x12}, {0xA0, 0xB6}}},
      {SmbiosPrintSlotDataBusWidth, {{1, 0x0E}}},
      {SmbiosPrintSlotCurrentUsage, {{1, 4}}},
      {SmbiosPrintSlotLength, {{1, 4}}},
      {SmbiosPrintSlotCharacteristics1, {{0, 7}}},
      {SmbiosPrintSlotCharacteristics2, {{0, 2}}},
      {SmbiosPrintOnboardDeviceType, {{1, 0x0A}}},
      {SmbiosPrintEventLogType, {{0, 0xFF}}},
      {SmbiosPrintEventLogDataFormat, {{0, 0xFF}}},
      {SmbiosPrintPostResultsDword1, {{0, 31}}},
      {SmbiosPrintPostResultsDword2, {{0, 31}}},
      {SmbiosPrintMemoryArrayLocation, {{1, 0x0A}, {0xA0, 0xA3}}},
      {SmbiosPrintMemoryArrayUse, {{1, 7}}},
      {SmbiosPrintMemoryArrayErrorCorrection, {{1, 7}}},
      {SmbiosPrintMemoryDeviceFormFactor, {{1, 0x0F}}},
      {SmbiosPrintMemoryDeviceType, {{1, 0x14}, {0x18, 0x1E}}},
      {SmbiosPrintMemoryDeviceTypeDetail, {{1, 14}}},
      {SmbiosPrintMemoryErrorType, {{1, 0x0E}}},
      {SmbiosPrintMemoryErrorGranularity, {{1, 4}}},
      {SmbiosPrintMemoryErrorOperation, {{1, 5}}},
      {SmbiosPrintPointingDeviceType, {{1, 7}}},
      {SmbiosPrintPointingDeviceInterface, {{1, 8}, {0xA0, 0xA2}}},
      {SmbiosPrintBatteryDeviceChemistry, {{1, 8}}},
      {SmbiosPrintVoltageProbeStatus, {{1, 6}}},
      {SmbiosPrintVoltageProbeLocation, {{1, 0x0B}}},
      {SmbiosPrintCoolingDeviceType, {{1, 9}, {0x10, 0x11}}},
      {SmbiosPrintManagementDeviceType, {{1, 0x0D}}},
      {SmbiosPrintManagementDeviceAddressType, {{1, 5}}},
      {SmbiosPrintMemoryChannelType, {{1, 4}}},
      {SmbiosPrintBmcInterfaceType, {{0, 0xFF}}},
      {SmbiosPrintStructureType, {{0, 42}, {126, 127}}},
  };
  for (const auto& [Field, Expected] : Tables) {
    Runs Named;
    // Value is wider than a byte so that it can pass 255 and end the loop.
    for (UINT32 Value = 0; Value <= UINT8_MAX; ++Value) {
      if (const auto Name = SmbiosValueText(Field.Table, Value)) {
        EXPECT_LE(Name->size(), 64U) << *Name;
        // Starts a new run after a gap. For port types the last run ends at 0x21 when 0xA0 turns
        // up, and 0x21 is not 0x9F, so {0xA0, 0xA0} is added and then grows to 0xA1.
        if (Named.empty() || Named.back().second != Value - 1) {
          Named.emplace_back(Value, Value);
        }
        Named.back().second = Value;
      }
    }
    // The header's message number tells which decoder failed, as the tables carry no other label
    // here.
    EXPECT_EQ(Named, Expected) << "under message " << Field.Header.Value;
  }
}

// A wrong offset or width leaves a byte out, or gives it to two different fields.
TEST(SmbiosTables, TheFieldsOfEachTypeLieSideBySide) {
  // Indexed by structure type, 0 to 42. Each value is the offset just past the last field, counted
  // from the start of the structure. The value 0x04 therefore means that nothing follows the
  // header. A new type in the layouts needs an entry here to be tested.
  constexpr UINTN Ends[] = {0x18, 0x1B, 0x0E, 0x11, 0x30, 0x0F, 0x0C, 0x13, 0x09, 0x11, 0x04,
                            0x05, 0x05, 0x16, 0x05, 0x17, 0x17, 0x28, 0x17, 0x1F, 0x23, 0x07,
                            0x1A, 0x0D, 0x05, 0x09, 0x16, 0x0F, 0x16, 0x16, 0x06, 0x04, 0x0B,
                            0x1F, 0x0B, 0x0B, 0x10, 0x07, 0x10, 0x16, 0x05, 0x0B, 0x05};
  for (UINT8 Type = 0; Type < std::size(Ends); ++Type) {
    // The set sorts by offset and then by size, and drops repeats, so rows that show different
    // parts of one field count as one place. The empty place {0, 0} sorts before the header and
    // leaves End at 0.
    std::set<std::pair<UINTN, UINTN>> Places{{0, 0}, {0, sizeof(EFI_SMBIOS_TABLE_HEADER)}};
    if (Type == 4) {
      Places.emplace(0x28, 2);  // the second family is shown in the first one's place
    }
    for (const Field& Row : LayoutOf(Type)) {
      Places.emplace(Row.At.Offset, Row.At.Size);
    }
    UINTN End = 0;
    // Each place has to begin where the one before ended. The header sets End to 4, so the first
    // field must be at 4. A larger offset means bytes left out, and a smaller one means bytes used
    // twice.
    for (const auto& [Offset, Size] : Places) {
      EXPECT_EQ(Offset, End) << "type " << int{Type};
      End = Offset + Size;
    }
    EXPECT_EQ(End, Ends[Type]) << "type " << int{Type};
  }
}

TEST_F(SmbiosTest, ExplainsCodedFieldsAndLists) {
  // Each case is a type, its bytes from offset 4 on, and a part of the text they must give.
  // Numbers have their low byte first. BIOS size 0x0F means (15 + 1) * 64 = 1024 KB. Voltage 0x8C
  // has bit 7 set, so the rest, 12, counts tenths of a volt. Controller size 0x21 means 2^33 =
  // 8589934592 MB, and 3 slots give 25769803776. With 0x3F and 2 slots the product is 2^64, which
  // no longer fits in 64 bits, so it is Unknown.
  const std::tuple<UINT8, std::string, std::string> Cases[] = {
      {0, Zeros(5) + "0F 0280008000000001 81",
       "BiosSize:  1024 KB\nBIOS Characteristics: \nReserved bit\nBoot form CD is supported\nNEC PC-98\n"
       " Bits 32:47 are reserved for BIOS Vendor\n Bits 48:64 are reserved for System Vendor\n"
       "BIOS Characteristics Extension Byte1:\nACPI supported\nSmart battery supported\n"},
      {3, "00 83", "Type: 131\nSystem Enclosure or Chassis Types:  Desktop\nChassis Lock present\n"},
      {4, "00 07 16",
       "Processor Type: Undefined Value\nProcessor Family: Undefined processor family and type\n"},
      {4, "00 03 02", "Processor Family: Unknown\n"},
      {4, Zeros(13) + "8C", "Voltage:\nProcessor current voltage = (12/10)V\n"},
      {4, Zeros(13) + "0A", "Voltage:\n 3.3V is supported\nError, reserved BIT 3 must be zero\n"},
      {4, Zeros(20) + "7F", "Status:\nError, reserved BIT 5 must be zero\nCPU Socket Populated\nOthers\n"},
      {4, Zeros(34) + "0100",
       "Characteristics: No Info\nIt also has reserved bits set 1 --- reserved bits: 0x1\n"},
      {5, Zeros(4) + "21" + Zeros(5) + "03",
       "(per slot): 8589934592 MB\nThe maximum amount of memory supported by this controller: "
       "8589934592 * 3 = 25769803776 MB\nMemory Controller Memory Speed:No Info\n"},
      {5, Zeros(4) + "3F" + Zeros(5) + "02", "by this controller: Unknown\n"},
      {5, Zeros(4) + "40", "(per slot): Unknown\n"},
      {5, Zeros(10) + "01 3412 18",
       "Handle1: 0x1234\nMemory Controller Error Correct Capability:\n"
       "Single-Bit Error Correcting | Double-Bit Error Correcting | \n"},
      {6, "00 1F", "Connections:Bank 1(RAS# 1)\n"},
      {6, "00 13", "Connections:Banks 1 & 3(RAS# 1 & 3)\n"},
      {6, "00 FF 00 0000 A0 7E",
       "Installed Memory Size: Memory Size: 4294967296 MB\nThe memory module has a Double-bank connection\n"
       "Enabled Memory Size: Module is installed, but no memory has been enabled\n"},
      {6, Zeros(5) + "40", "Installed Memory Size:Unknown\n"},
      {7, "00 8001", "Configuration:\nWrite Back\nEnabled\nInternal\nNot Socketed\nLevel 1\n"},
      {7, Zeros(9) + "2001", "CurrentSRAMType: 0x120\nCache SRAM Type:  Synchronous | \n"},
      {8, "00 FF", "Internal Port Connector Type: Other\n"},
      {9, "00 05 000000 0F00", "System Slot Type: EISA\n Slot Id: the logical EISA slot number is: 15\n"},
      {9, "00 04 000000 1000", "Micro Channel slot number is: error, not 1-15.\n"},
      {9, "00 B6 000000 0201", "associated with this slot is: 258\n"},
      {10, "83 01 05 02",
       "Type:   Video\nDescription String: one\nOnboard Device Type:   Ethernet\nDescription String: <null string>\n"},
      {14, "01 04 0001", "GroupName: one\nItemType 1: 4\nItemHandle 1: 256\n"},
      {22, Zeros(14) + "214A", "SBDS Manufacture Date: 01/01/2017\n"},
      {23, "7F",
       "Bits 7:6 are reserved bits, must be zero\nSystem contains a watchdog timer\n"
       "Boot Option on Limit: Do not reboot Bits\nBoot Option :Do not reboot\nThe system reset is enabled by the user\n"},
      {24, "1B",
       "Disabled\nKeyboard Password Status: Enabled\nAdministrator Password Status: Not Implemented\n"
       "Front Panel Reset Status: Unknown\n"},
      {28, "00 67", "Temperature Probe - Status: OK \nTemperature Probe - Location: Motherboard \n"},
      {30, "00 02", "Connections: Outbound Connection Enabled\nInbound Connection Disabled\n"},
      {32, Zeros(6) + "09", "Status:  Reserved for future assignment via this specification. "},
      {38, "04 000000 0100000002000000", "BaseAddress: 0x200000001\n"},
      {39, Zeros(10) + "A321",
       "Type -  Regulator\n Status -  OK\nInput Voltage Range Switching -  Auto-switch\n"
       "Power supply is plugged from the wall\nPower supply is present\nPower supply is hot replaceable\n"},
      {41, "01 85", "Device Enabled\nOnboard Device Type:   Ethernet\n"},
      {43, "", "Structure Type undefined!\n"},
  };
  // More values traced: chassis 0x83 is type 3 with the lock bit 0x80. Bank byte 0x13 names banks
  // 1 and 3, while F in 0x1F stands for no bank. Battery date 0x4A21 holds day 1 in bits 0 to 4,
  // month 1 in bits 5 to 8, and 37 above them, counted from 1980, which is 2017. Probe byte 0x67
  // splits into status 3 and location 7.
  for (const auto& [Type, Fields, Expected] : Cases) {
    // One string is supplied, so string number 2 in the type 10 case has nothing to refer to and
    // shows as <null string>.
    EXPECT_THAT(Explained(Type, Hex(Fields), {"one"}), HasSubstr(Expected)) << int{Type} << ": " << Fields;
  }
}

TEST_F(SmbiosTest, ShowsOnlyWhatTheVersionAndTheLengthAllow) {
  // Family 0xFE sends the reader to the second family field. The 3 + 33 bytes after the header
  // bring that field to offset 0x28, where it holds 0x0118, which is ARM. The counts 2, 3 and 4
  // follow it.
  const std::string Processor = "00 03 FE" + Zeros(33) + "1801 0200 0300 0400";
  // The same bytes are explained under four versions. The later fields are present each time, so
  // what is left out is left out because of the version: 2.2 ends with the L3 handle, 2.5 does not
  // yet follow 0xFE to the second family, 2.6 does, and 3.0 adds the wide counts.
  EXPECT_THAT(Explained(4, Hex(Processor), {}, {2, 2}), EndsWith("L3CacheHandle: 0x0\n"));
  EXPECT_THAT(Explained(4, Hex(Processor), {}, {2, 5}), HasSubstr("Family: Undefined"));
  EXPECT_THAT(Explained(4, Hex(Processor), {}, {2, 6}),
              testing::AllOf(HasSubstr("Family: ARM\n"), Not(HasSubstr("Count2"))));
  EXPECT_THAT(Explained(4, Hex(Processor), {}, {3, 0}), EndsWith("ThreadCount2: 4\n"));
  EXPECT_THAT(Explained(0, Hex(Zeros(15) + "FE"), {}, {2, 3}),
              EndsWith("Service boot supported\n Bits 2:7 are reserved for future assignment\n"));

  // The second handle has one of its two bytes, so it is not shown at all.
  EXPECT_EQ(Explained(17, Hex("0100 02")), "MemoryArrayHandle: 0x1\n");
  // The count promises 255 handles, but the bytes hold one and a half. The list stops after the
  // last complete one.
  EXPECT_THAT(Explained(5, Hex(Zeros(10) + "FF 0100 02")), EndsWith("controller:\nHandle1: 0x0001\n"));
  // An entry takes 3 bytes, a load and a handle. After 01 0200 there are two bytes left, so a
  // second entry is not begun, whatever the count says.
  EXPECT_THAT(Explained(37, Hex("03 00 FF 010200 0304")),
              EndsWith("Memory Device 1:\nDevice Load: 0x01,Device Handle: 0x0002\n"));
  // The first entry is the smallest possible, 5 bytes, and so has no value bytes. The second
  // claims a length of 0, of 4, which is below that minimum, or of 6 where 5 bytes are left. Each
  // of these must end the list, although the count still promises more.
  for (const std::string Second : {"00 00000000", "04 00000000", "06 00000000"}) {
    EXPECT_THAT(
        Explained(40, Hex("FF 05 3412 07 01" + Second), {"one"}),
        EndsWith("0xFF\nEntry Length: 0x5\nReferenced Handle: 0x1234\nReferenced Offset: 0x7\nString: one\n"
                 "Dump Value\nsize=0:\n"));
  }
}

TEST_F(SmbiosTest, StringsAreShownAsTheyAre) {
  const std::string Long(300, 'x');
  // String 9 does not exist and 0 means no string, so both show as empty. The percent sign must
  // come out as text and not act as a format, and 300 characters must not be cut.
  EXPECT_EQ(Explained(1, Hex("09 00 02 01"), {"100%Hot", Long}),
            "Manufacturer: \nProductName: \nVersion: " + Long + "\nSerialNumber: 100%Hot\n");
  // The count byte, 0xFF, decides how many lines appear, even though a single string exists.
  EXPECT_EQ(std::ranges::count(Explained(11, Hex("FF"), {"one"}), '\n'), 256);
}

TEST_F(SmbiosTest, NoiseOfEveryTypeEndsCleanly) {
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 Random(1);
  for (UINT8 Type = 0; Type <= 42; ++Type) {
    // At most 63 bytes, and often fewer than the type's layout needs, so fields are cut off at
    // varied places as well as filled with odd values.
    std::vector<UINT8> Fields(Random() % 0x40);
    std::ranges::generate(Fields, [&] { return static_cast<UINT8>(Random()); });
    // The text is not compared. What counts is that the call comes back for each type.
    Explained(Type, Fields, {"one"});
  }
}

// Event wraps variable data in one record and passes it to Log. Log copies the area into memory,
// has Description build a type 15 structure that points there, and returns the text after the
// descriptors. Damaged areas go to Log directly, and bad addresses to Description without any
// memory behind them.
class EventLogTest : public SmbiosTest {
protected:
  // What is shown from the descriptors on. The log's header begins 4 bytes into its memory.
  std::string Log(const std::string& Area, UINT16 DataOffset = 4, UINT8 Format = 0, UINT8 Method = 3) {
    const std::vector<UINT8> Bytes = Hex(Area);
    const Pages Memory = Must(Pages::Allocate(1));
    // Read as a record, this filling has type 8 and length 8 and would be accepted, so a walk that
    // runs past the area prints extra text and fails the comparison.
    std::ranges::fill(Memory.Bytes(), 0x08);  // more records, for a walk that overruns
    std::ranges::copy(Bytes, Memory.Bytes().begin() + 4);
    // The structure has 32 bits for the address, so the page has to lie below 4 GB for the log to
    // be found.
    const auto Address = static_cast<UINT32>(reinterpret_cast<UINTN>(Memory.Bytes().data()));
    // The area's size is passed without the 4 bytes in front of it, so the log ends at offset 4 +
    // size.
    const std::string Shown = Explained(15, Description(Address, Bytes.size(), DataOffset, Format, Method));
    const std::string Descriptor =
        "Descriptors 1:\nSystem Event Log Type:  Unused by SMBIOS specification\n"
        "Event Log Variable Data Format Types:  Unused \n";
    EXPECT_THAT(Shown, HasSubstr(Descriptor));
    // Cuts off the structure's fixed fields, which include the address and so differ with the
    // memory used.
    return Shown.substr(Shown.find(Descriptor) + Descriptor.size());
  }

  // The fields of a structure whose log lies at Address, with its header 4 bytes in and one descriptor.
  static std::vector<UINT8> Description(UINT32 Address, UINTN Length, UINT16 DataOffset = 4, UINT8 Format = 0,
                                        UINT8 Method = 3) {
    // The handle and strings do not matter here. The two bytes before the descriptor give the
    // number of descriptors, 1, and the size of each, 2.
    const std::vector<UINT8> Whole = host::SmbiosRecord(15, 0)
                                         .Word(static_cast<UINT16>(Length))
                                         .Word(4)
                                         .Word(DataOffset)
                                         .Byte(Method)
                                         .Byte(1)
                                         .Dword(0)
                                         .Dword(Address)
                                         .Byte(Format)
                                         .Byte(1)
                                         .Byte(2)
                                         .Word(0x0720)
                                         .Bytes();
    // Drops the 4-byte header. Byte 1 is the structure's length, so the zeros that close its
    // string area are dropped too, and what is left is just the fields.
    return {Whole.begin() + 4, Whole.begin() + Whole[1]};
  }

  std::string Event(const std::string& Data) {
    std::array<char, 3> Length{};
    // A record's length counts its own 8 bytes of type, length, date and time. Data of "80" is one
    // byte, so the length becomes 09. The cast keeps the number to two digits, which is what the
    // array has room for beside the final zero.
    snprintf(Length.data(), Length.size(), "%02X", static_cast<UINT8>(8 + Hex(Data).size()));
    return Log("17" + std::string(Length.data()) + "260102030405" + Data);
  }

  // What Log returns for a log without a header whose walk shows no record.
  const std::string NoRecords = "\nLog Header: No Header\n\nSystem Event Log records:\n";
};

TEST_F(EventLogTest, ShowsTheHeaderAndTheRecords) {
  // The data offset is 20 because the 16-byte header starts at 4. In length 0x88, bit 7 marks the
  // record as read and leaves a length of 8. The second record is 9 bytes long, and its year, A0,
  // is not a pair of decimal digits, so "error" is printed with no line end and the next record
  // follows on the same line. Years 99 and 05 become 1999 and 2005. Type FF ends the log.
  EXPECT_EQ(
      Log("000102030405060708090A0B0C0D0E0F 17 88 991231235900 17 09 A00101000000 00 17 08 050102030405 FF08" +
              Zeros(6),
          20, 1),
      "\nLog Header: Type 1 log header\nSystem Event Log Header Type1 Format:\n"
      "OEM Reserved:\n0x0 0x1 0x2 0x3 0x4\nMultiple Event Time Window: 0x5\n"
      "Multiple Event Count Increment: 0x6\nPre-boot Event Log Reset - CMOS Address: 0x7\n"
      "Pre-boot Event Log Reset - CMOS Bit Index: 0x8\nCMOS Checksum - Starting Offset: 0x9\n"
      "CMOS Checksum - Byte Count: 0xA\nReserved: 0xC 0xD 0xE\nHeaderRevision: 0xF\n"
      "\nSystem Event Log records:\n"
      "System Event Log Type:  System boot\nLog Header Len:  8\nThis record has been read\n"
      "Date/Time: 1999/12/31, 23:59:0\n"
      "System Event Log Type:  System boot\nLog Header Len:  9\nThis record has not been read\n"
      "Date/Time: error"
      "System Event Log Type:  System boot\nLog Header Len:  8\nThis record has not been read\n"
      "Date/Time: 2005/01/02, 3:4:5\n");
  // With an access method that is not supported, the message replaces the header and the records.
  EXPECT_EQ(Log("", 4, 0, 4), "Access Method 4 has not supported\n");
}

TEST_F(EventLogTest, DecodesAsMuchVariableDataAsThereIs) {
  // The first byte of the data chooses its format. Format 03 needs a 2-byte handle and a 4-byte
  // counter: with all 6 bytes both are shown, with 5 the counter is left out, and with 1 not even
  // the handle appears. In format 04, 0x00000100 sets bit 8 of the first word and 0x80000000 sets
  // bit 31 of the second.
  const std::pair<std::string, std::string> Cases[] = {
      {"03 3412 78560000", "failed\nStructure handle = 0x1234\nmultiple-event counter: 0x5678\n"},
      {"03 3412 785600", "Structure handle = 0x1234\n"},
      {"01 34", "Types:  Handle\n"},
      {"04 00010000 00000080",
       " Keyboard Locked  | \nPOST Results Bitmap - Second DWORD:\n Audio Resource Conflict  | \n"},
      {"05 27000000", "Types:  Fan n (n = 0 to 7) Out of range \n"},
      {"05 31000000", "Types: Reserved for future assignment via this specification\n"},
      {"05 15000100", "cooling device is out-of-range\n"},
      {"06 00000080 02000000", "OEM assigned\nmultiple-event counter: 0x2\n"},
      {"80", "Available for system- and OEM-specific assignments\n"},
  };
  for (const auto& [Data, Expected] : Cases) {
    // Matching the end also shows that nothing is decoded after the record, where the memory holds
    // more bytes that look like records.
    EXPECT_THAT(Event(Data), EndsWith(Expected));
  }
}

TEST_F(EventLogTest, ADamagedLogEndsTheWalk) {
  // Length 0 would keep the walk in one place. 0x87 is 7 once the read bit is removed, less than
  // the 8 bytes that a record needs. 09 is one more than the 8 bytes present. The last area stops
  // before the date.
  for (const std::string& Area :
       {"1700" + Zeros(14), "1787" + Zeros(14), "1709" + Zeros(6), std::string("1708")}) {
    EXPECT_EQ(Log(Area), NoRecords) << Area;
  }
  // The area is 8 bytes long and starts at 4, so it ends at 12, and data at 13 would lie outside
  // it.
  EXPECT_EQ(Log("1708" + Zeros(6), 13), NoRecords);
  // Data at 0 would lie before the log's header.
  EXPECT_EQ(Log("1708" + Zeros(6), 0), NoRecords);
  // The header has 16 bytes but 6 are present. The fields that fit are shown, up to the time
  // window in byte 5, and the records are left empty.
  EXPECT_THAT(Log(Zeros(6), 20, 1), EndsWith("Time Window: 0x0\n\nSystem Event Log records:\n"));
}

TEST_F(EventLogTest, ALogWithNoAddressIsEmptyAndOneWhereNothingAnswersStopsTheMachine) {
  // Address 0 means that there is no log, so nothing is read and the list is empty despite the
  // length of 0x100.
  EXPECT_THAT(Explained(15, Description(0, 0x100)), EndsWith(NoRecords));
  Publish(15, Description(0x10, 0x100));
  const host::Stop Stopped = RunToStop(StopReason::DataAbort, "smbiosview");
  // The log starts at 0x10 and its data 4 bytes further on, so the first read is at 0x14. The
  // address in the message shows that the walk got no further.
  EXPECT_STREQ(Stopped.what(), "data abort: nothing answers at address 0x0000000000000014");
}

}  // namespace
