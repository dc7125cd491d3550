#include "ipv4_stack/config/variable.h"

#include "base/byte_reader.h"
#include "base/variable.h"
#include "net/checksum.h"

namespace {

constexpr const EFI_GUID& Vendor = EFI_IP4_CONFIG2_PROTOCOL::Guid;
constexpr UINT32 Attributes = EFI_VARIABLE_NON_VOLATILE | EFI_VARIABLE_BOOTSERVICE_ACCESS;

struct IPV4_CONFIG_VARIABLE {
  UINT16 Checksum;
  UINT16 DataRecordCount;
};
static_assert(sizeof(IPV4_CONFIG_VARIABLE) == 4);

struct DataRecord {
  UINT16 Offset;  // from the start of the variable
  UINT16 Reserved;
  UINT32 DataSize;
  EFI_IP4_CONFIG2_DATA_TYPE DataType;
};
static_assert(sizeof(DataRecord) == 12);

constexpr std::array StorableTypes{Ip4Config2DataTypePolicy, Ip4Config2DataTypeManualAddress,
                                   Ip4Config2DataTypeGateway, Ip4Config2DataTypeDnsServer};

constexpr UINTN RecordOffset(UINTN Index) {
  return sizeof(IPV4_CONFIG_VARIABLE) + Index * sizeof(DataRecord);
}

// Nothing, for an item that is not stored.
ByteSpan StoredBytes(const IP4_CFG_INSTANCE& Instance, EFI_IP4_CONFIG2_DATA_TYPE Type) {
  const IP4_CFG_DATA_ITEM& Item = Instance.DataItem[Type];
  return Item.IsVolatile || IsError(Item.Status) ? ByteSpan() : Ip4CfgItemBytes(Instance, Type);
}

bool IsIntact(ByteSpan Variable) {
  const Result<IPV4_CONFIG_VARIABLE> Head = ReadAt<IPV4_CONFIG_VARIABLE>(Variable);
  return Head && RecordOffset(Head->DataRecordCount) <= Variable.size() &&
         NetblockChecksum(Variable) == NetChecksumIntact;
}

// A record that fits no item is passed over. A lack of memory is not: the next write would lose the item.
EFI_STATUS LoadRecord(ByteSpan Variable, const DataRecord& Record, IP4_CFG_INSTANCE& Instance) {
  const ByteSpan Data = OrEmpty(SliceAt(Variable, Record.Offset, Record.DataSize));
  if (Data.empty() || !Contains(StorableTypes, Record.DataType)) {
    return EFI_SUCCESS;
  }
  if (Record.DataType != Ip4Config2DataTypePolicy) {
    IP4_CFG_DATA_ITEM& Item = Instance.DataItem[Record.DataType];
    Item.Data = TRY(Buffer::CopyOf(Data));
    Item.Status = EFI_SUCCESS;
  } else if (Data.size() == sizeof(Instance.Policy)) {
    CopyBytes(MutableBytesOf(Instance.Policy), Data);
  }
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS Ip4CfgWriteConfigData(ZStringView VarName, const IP4_CFG_INSTANCE& Instance) {
  UINTN Size = sizeof(IPV4_CONFIG_VARIABLE);
  for (const auto Type : StorableTypes) {
    const UINTN DataSize = StoredBytes(Instance, Type).size();
    Size += DataSize != 0 ? sizeof(DataRecord) + DataSize : 0;
  }
  Buffer Variable = TRY(Buffer::OfSize(Size));
  const auto Put = [&](UINTN Offset, ByteSpan Bytes) {
    CopyBytes(MutableByteSpan(Variable).subspan(Offset), Bytes);
  };

  IPV4_CONFIG_VARIABLE Head{};
  UINTN Top = Size;
  for (const auto Type : StorableTypes) {
    const ByteSpan Data = StoredBytes(Instance, Type);
    if (Data.empty()) {
      continue;
    }
    Top -= Data.size();
    if (Top > UINT16_MAX) {
      return EFI_BAD_BUFFER_SIZE;
    }
    Put(Top, Data);
    Put(RecordOffset(Head.DataRecordCount++),
        BytesOf(DataRecord{static_cast<UINT16>(Top), 0, static_cast<UINT32>(Data.size()), Type}));
  }
  Put(0, BytesOf(Head));
  Head.Checksum = NetChecksumField(NetblockChecksum(Variable));
  Put(0, BytesOf(Head));
  return WriteVariable(VarName, Vendor, Attributes, Variable);
}

EFI_STATUS Ip4CfgReadConfigData(ZStringView VarName, IP4_CFG_INSTANCE& Instance) {
  UINTN Size = 0;
  if (const EFI_STATUS Status = gRT->GetVariable(VarName.c_str(), &Vendor, nullptr, &Size, nullptr);
      Status != EFI_BUFFER_TOO_SMALL) {
    return Status;
  }
  Buffer Variable = TRY(Buffer::OfSize(Size));
  const EFI_STATUS Status = gRT->GetVariable(VarName.c_str(), &Vendor, nullptr, &Size, Variable.data());
  Variable.Truncate(Size);
  if (IsError(Status) || !IsIntact(Variable)) {
    Ignore(WriteVariable(VarName, Vendor, Attributes, {}));
    return EFI_NOT_FOUND;
  }
  const UINTN Count = TRY(ReadAt<IPV4_CONFIG_VARIABLE>(Variable)).DataRecordCount;
  for (UINTN Index = 0; Index < Count; ++Index) {
    TRY(LoadRecord(Variable, TRY(ReadAt<DataRecord>(Variable, RecordOffset(Index))), Instance));
  }
  return EFI_SUCCESS;
}
