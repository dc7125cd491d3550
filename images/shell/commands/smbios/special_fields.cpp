#include "shell/commands/smbios/special_fields.h"

#include "shell/commands/smbios/decoders/decoders.h"

namespace shell::smbios {
namespace {

constexpr UINTN AsManyAsFit = SIZE_MAX;

}  // namespace

void PrintBiosSize(const Report& Out, const Record&, UINT32 Value) {
  constexpr UINT32 KilobytesPerUnit = 64;
  Out.Print(Msg::BiosSize, (Value + 1) * KilobytesPerUnit);
}

void PrintFamily(const Report& Out, const Record& Processor, UINT32 Family) {
  constexpr UINT32 SeeFamily2 = 0xFE;
  constexpr UINTN Family2Offset = 0x28;
  const Result<UINT16> Family2 = ReadAt<UINT16>(Processor.Fields, Family2Offset);
  if (Family == SeeFamily2 && Family2 && Out.IsFrom({2, 6})) {
    Out.Decode(SmbiosPrintProcessorFamily2, *Family2);
  } else {
    Out.Decode(SmbiosPrintProcessorFamily, Family);
  }
}

void PrintLargestModule(const Report& Out, const Record& Controller, UINT32 Exponent) {
  constexpr UINTN SlotCountOffset = 0x0E;
  SmbiosPrintMaxMemoryModuleSize(Out, Exponent, Controller.ByteAt(SlotCountOffset));
}

void SmbiosPrintMemorySlotHandles(const Report& Out, const Record& Controller, UINT32 Count) {
  constexpr UINTN ListOffset = 0x0F;
  static constexpr Field AfterList[] = {Coded(Byte(0), SmbiosPrintMemoryErrorCorrectCapability)};
  const Record List = Controller.From(ListOffset);
  Out.Print(Msg::HandleCount, Count);
  if (Out.Level() >= SHOW_DETAIL && Count != 0) {
    Out.Print(Msg::HandleListTitle);
    ForEachItem(List, sizeof(UINT16), Count, [&](UINTN Number, const Record& Item) {
      Out.Print(Msg::ListedHandle, Number, OrEmpty(ReadAt<UINT16>(Item.Fields)));
    });
  }
  PrintFields(Out, List.From(Count * sizeof(UINT16)), AfterList);
}

void PrintSlotId(const Report& Out, const Record& Slot, UINT32 Id) {
  constexpr UINTN TypeOffset = 0x05;
  SmbiosPrintSlotId(Out, Id, OrEmpty(Slot.ByteAt(TypeOffset)));
}

void PrintOnboardDevices(const Report& Out, const Record& Devices, UINT32) {
  constexpr UINTN ListOffset = 0x04;
  constexpr UINTN ItemSize = 2;
  ForEachItem(Devices.From(ListOffset), ItemSize, AsManyAsFit, [&](UINTN, const Record& Item) {
    Out.Decode(SmbiosPrintOnboardDeviceType, Item.Fields[0]);
    Out.Print(Msg::DeviceDescription);
    Out.PrintStringLine(Item.SmbiosStringByNumber(Item.Fields[1]));
  });
}

void PrintStrings(const Report& Out, const Record& Owner, UINT32 Count) {
  for (UINTN Number = 1; Number <= Count; ++Number) {
    Out.PrintStringLine(Owner.SmbiosStringByNumber(Number));
  }
}

void PrintGroupItems(const Report& Out, const Record& Group, UINT32) {
  constexpr UINTN ListOffset = 0x05;
  constexpr UINTN ItemSize = 3;
  ForEachItem(Group.From(ListOffset), ItemSize, AsManyAsFit, [&](UINTN Number, const Record& Item) {
    Out.Print(u"ItemType %d: %d\n", Number, Item.Fields[0]);
    Out.Print(u"ItemHandle %d: %d\n", Number, OrEmpty(ReadAt<UINT16>(Item.Fields, 1)));
  });
}

void PrintChannelDevices(const Report& Out, const Record& Channel, UINT32 Count) {
  constexpr UINTN ListOffset = 0x07;
  constexpr UINTN ItemSize = 3;
  static constexpr Field Device[] = {Say(Byte(0), Msg::ChannelDeviceLoad),
                                     Say(Word(1), Msg::ChannelDeviceHandle)};
  ForEachItem(Channel.From(ListOffset), ItemSize, Count, [&](UINTN Number, const Record& Item) {
    Out.Print(Msg::ChannelDevice, Number);
    PrintFields(Out, Item, Device);
  });
}

void PrintAdditionalEntries(const Report& Out, const Record& Information, UINT32 Count) {
  constexpr UINTN ListOffset = 0x05;
  constexpr UINTN ValueOffset = 5;
  static constexpr Field Head[] = {Say(Byte(0), Msg::EntryLength), Say(Word(1), Msg::ReferencedHandle),
                                   Say(Byte(3), Msg::ReferencedOffset), Text(4, "String")};
  ByteReader List(Information.From(ListOffset).Fields);
  for (; Count > 0; --Count) {
    const ByteSpan Entry = OrEmpty(List.Take(OrEmpty(List.Peek<UINT8>())));
    if (Entry.size() < ValueOffset) {
      return;
    }
    PrintFields(Out, {Entry, Information.Strings}, Head);
    Out.PrintDump("Value", Entry.subspan(ValueOffset));
  }
}

void PrintDeviceStatus(const Report& Out, const Record&, UINT32 Value) {
  Out.Print(HasBit(Value, 7) ? u"Device Enabled\n" : u"Device Disabled\n");
}

}  // namespace shell::smbios
