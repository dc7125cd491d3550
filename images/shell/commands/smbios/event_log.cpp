#include "shell/commands/smbios/event_log.h"

#include "base/processor.h"
#include "base/vector.h"
#include "shell/commands/smbios/decoders/decoders.h"
#include "shell/framework/shortage.h"
#include "uefi/smbios.h"

namespace shell::smbios {
namespace {

// The start of a type 15 structure.
struct [[gnu::packed]] LogDescription {
  EFI_SMBIOS_TABLE_HEADER Header;
  UINT16 AreaLength;  // from the first byte of the log's header to the last of its records
  UINT16 HeaderOffset;
  UINT16 DataOffset;
  UINT8 AccessMethod;
  UINT8 Status;
  UINT32 ChangeToken;
  UINT32 Address;
  UINT8 HeaderFormat;
};
static_assert(sizeof(LogDescription) == 0x15);

// The date and the time are BCD. Variable data may follow.
struct LogRecord {
  UINT8 Type;
  UINT8 Length;
  UINT8 Year, Month, Day;
  UINT8 Hour, Minute, Second;
};
static_assert(sizeof(LogRecord) == 8);

constexpr UINTN DescriptorsOffset = 0x17;
constexpr UINTN DescriptorSize = 2;
constexpr UINT8 MemoryMappedAccess = 3;
constexpr UINT8 Type1HeaderFormat = 1;
constexpr UINT8 EndOfLog = 0xFF;

constexpr Field Descriptor[] = {Coded(Byte(0), SmbiosPrintEventLogType),
                                Coded(Byte(1), SmbiosPrintEventLogDataFormat)};

constexpr Place OemBytes{0x00, 5};
constexpr Place ReservedBytes{0x0C, 3};

void PrintOemBytes(const Report& Out, const Record& Header, UINT32) {
  const ByteSpan Bytes = Header.From(OemBytes.Offset).Fields;
  Out.Print(Msg::OemReserved, Bytes[0], Bytes[1], Bytes[2], Bytes[3], Bytes[4]);
}

void PrintReservedBytes(const Report& Out, const Record& Header, UINT32) {
  const ByteSpan Bytes = Header.From(ReservedBytes.Offset).Fields;
  Out.Print(Msg::HeaderReserved, Bytes[0], Bytes[1], Bytes[2]);
}

constexpr Field Type1Header[] = {
    Say(Always, Msg::Type1Title),
    Custom(OemBytes, PrintOemBytes),
    Say(Byte(0x05), Msg::TimeWindow),
    Say(Byte(0x06), Msg::CountIncrement),
    Say(Byte(0x07), Msg::ResetAddress),
    Say(Byte(0x08), Msg::ResetBitIndex),
    Say(Byte(0x09), Msg::ChecksumStart),
    Say(Byte(0x0A), Msg::ChecksumByteCount),
    Custom(ReservedBytes, PrintReservedBytes),
    Say(Byte(0x0F), Msg::HeaderRevision),
};

// The variable data of each format. Offset 0 is the format itself.
constexpr Field NoData[] = {Say(Always, Msg::NoStandardData)};
constexpr Field HandleData[] = {Say(Word(1), Msg::FailedElement), Say(Word(1), Msg::FailedHandle)};
constexpr Field CounterData[] = {Say(Dword(1), Msg::EventCounter)};
constexpr Field HandleAndCounterData[] = {HandleData[0], HandleData[1], Say(Dword(3), Msg::EventCounter)};
constexpr Field PostData[] = {Coded(Dword(1), SmbiosPrintPostResultsDword1),
                              Coded(Dword(5), SmbiosPrintPostResultsDword2)};
constexpr Field ManagementData[] = {Coded(Dword(1), SmbiosPrintSystemManagementType)};
constexpr Field ManagementAndCounterData[] = {ManagementData[0], Say(Dword(5), Msg::EventCounter)};

constexpr Layout DataLayouts[] = {NoData,
                                  HandleData,
                                  CounterData,
                                  HandleAndCounterData,
                                  PostData,
                                  ManagementData,
                                  ManagementAndCounterData};

void SmbiosPrintEventLogHeader(const Report& Out, UINT8 Format, ByteSpan Header) {
  Out.Print(Msg::LogHeaderTitle);
  PrintLogHeaderKind(Out, Format, Msg::FutureLogHeader);
  if (Format == Type1HeaderFormat) {
    PrintFields(Out, {.Fields = Header}, Type1Header);
  }
}

void SmbiosPrintEventLogVariableData(const Report& Out, ByteSpan Data) {
  const UINT8 Format = Data.front();
  Out.Decode(SmbiosPrintEventLogDataFormat, Format);
  if (Format < std::size(DataLayouts)) {
    PrintFields(Out, {.Fields = Data}, DataLayouts[Format]);
  } else {
    Out.PrintEither(Format >= FirstVendorCode, Msg::OemDataFormat, Msg::UnusedDataFormat);
  }
}

// The years run from 1980 to 2079. Empty for any other.
std::string_view CenturyOf(UINT8 Year) {
  if (Year <= 0x79) {
    return "20";
  }
  return Year >= 0x80 && Year <= 0x99 ? "19" : "";
}

void PrintLogRecord(const Report& Out, const LogRecord& Event, ByteSpan Data) {
  Out.Decode(SmbiosPrintEventLogType, Event.Type);
  Out.Decode(SmbiosPrintEventLogRecordLength, Event.Length);
  Out.Print(Msg::DateTitle);
  const std::string_view Century = CenturyOf(Event.Year);
  if (Century.empty()) {
    return Out.Print(Msg::BadDate);
  }
  Out.Print(u"%a", Century);
  Out.Print(Msg::DateAndTime, Event.Year, Event.Month, Event.Day, Event.Hour, Event.Minute, Event.Second);
  if (!Data.empty()) {
    SmbiosPrintEventLogVariableData(Out, Data);
  }
}

void SmbiosPrintEventLogRecords(const Report& Out, ByteSpan Records) {
  Out.Print(Msg::RecordsTitle);
  ByteReader Log(Records);
  while (const Result<LogRecord> Event = Log.Peek<LogRecord>()) {
    const ByteSpan Bytes = OrEmpty(Log.Take(RecordLengthBits.Of(Event->Length)));
    if (Event->Type == EndOfLog || Bytes.size() < sizeof(LogRecord)) {
      return;
    }
    PrintLogRecord(Out, *Event, Bytes.subspan(sizeof(LogRecord)));
  }
}

// A copy, read as the processor reads memory. Empty when there is no address; a lack of room for it is noted,
// so that the command does not end in success after showing an empty log.
Buffer AreaOf(const LogDescription& Log) {
  Buffer Area = Log.Address == 0 ? Buffer() : OrEmptyNoted(Buffer::OfSize(Log.AreaLength));
  ProcessorReadMemory(UINTN{Log.Address} + Log.HeaderOffset, Area.data(), Area.size());
  return Area;
}

void PrintLogArea(const Report& Out, const LogDescription& Log) {
  if (Log.AccessMethod != MemoryMappedAccess) {
    return Out.Print(Msg::UnsupportedAccessMethod, Log.AccessMethod);
  }
  // Records that are said to begin outside the area, on either side, leave all of it to the header.
  const Buffer Copy = AreaOf(Log);
  const ByteSpan Area = Copy;
  const UINTN HeaderSize = std::min(UINTN{Log.DataOffset} - Log.HeaderOffset, Area.size());
  SmbiosPrintEventLogHeader(Out, Log.HeaderFormat, Area.first(HeaderSize));
  SmbiosPrintEventLogRecords(Out, Area.subspan(HeaderSize));
}

}  // namespace

void PrintEventLog(const Report& Out, const Record& Structure, UINT32 DescriptorCount) {
  ForEachItem(Structure.From(DescriptorsOffset), DescriptorSize, DescriptorCount,
              [&](UINTN Number, const Record& Item) {
                Out.Print(Msg::LogTypeDescriptor, Number);
                PrintFields(Out, Item, Descriptor);
              });
  const Result<LogDescription> Log = ReadAt<LogDescription>(Structure.Fields);
  if (Log && DescriptorCount != 0 && Out.Level() >= SHOW_DETAIL) {
    PrintLogArea(Out, *Log);
  }
}

}  // namespace shell::smbios
