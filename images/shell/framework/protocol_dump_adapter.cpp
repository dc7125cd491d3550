#include "shell/framework/guid_names.h"
#include "shell/framework/protocol_dump_text.h"

namespace shell {
namespace {

struct InformationType {
  EFI_GUID Guid;
  const CHAR8* Name;
  StringId Format;  // takes the block's bytes one by one, but for the media state
};

constexpr InformationType PublishedTypes[] = {
    {gEfiAdapterInfoMediaStateGuid, "gEfiAdapterInfoMediaStateGuid", DumpMsg::AdapterMediaState},
    {gEfiAdapterInfoNetworkBootGuid, "gEfiAdapterInfoNetworkBootGuid", DumpMsg::AdapterNetworkBoot},
    {gEfiAdapterInfoSanMacAddressGuid, "gEfiAdapterInfoSanMacAddressGuid", DumpMsg::AdapterSanMacAddress},
    {gEfiAdapterInfoUndiIpv6SupportGuid, "gEfiAdapterInfoUndiIpv6SupportGuid", DumpMsg::AdapterUndiIpv6},
};

void AddInformation(DumpText& Text, EFI_ADAPTER_INFORMATION_PROTOCOL& Adapter, const EFI_GUID& Type,
                    const InformationType* Published) {
  void* Answer = nullptr;
  UINTN Size = 0;
  if (const EFI_STATUS Status = Adapter.GetInformation(&Adapter, &Type, &Answer, &Size); IsError(Status)) {
    Text.Add(DumpMsg::AdapterInformationFailed, Status);
    return;
  }

  // No type shows more than this; a shorter block reads as zeros.
  std::array<UINT8, 8> Head{};
  CopyBytes(Head, Buffer::Adopt(static_cast<UINT8*>(Answer), Answer != nullptr ? Size : 0));
  if (Published == nullptr) {
    Text.Add(DumpMsg::AdapterUnknownType, Type);
  } else if (Type == gEfiAdapterInfoMediaStateGuid) {
    const auto MediaState = std::bit_cast<EFI_STATUS>(Head);
    Text.Add(Published->Format, MediaState, MediaState);
  } else {
    Text.Add(Published->Format, Head[0], Head[1], Head[2], Head[3], Head[4], Head[5], Head[6], Head[7]);
  }
}

void AddType(DumpText& Text, EFI_ADAPTER_INFORMATION_PROTOCOL& Adapter, const EFI_GUID& Type) {
  const InformationType* Published =
      FindIf(PublishedTypes, [&](const InformationType& Row) { return Row.Guid == Type; });
  if (Published != nullptr) {
    Text.Add(DumpMsg::AdapterTypeName, Published->Name);
  } else if (!HasGuidName(Type)) {
    Text.Add(DumpMsg::AdapterTypeName, "UnknownInfoType");
    return;
  } else if (const Result<String> Name = HandleParsingGuidToName(Type)) {
    Text.Add(DumpMsg::AdapterTypeName, *Name);
  }
  AddInformation(Text, Adapter, Type, Published);
}

}  // namespace

Result<String> HandleParsingDumpAdapterInfo(EFI_ADAPTER_INFORMATION_PROTOCOL& Adapter) {
  DumpText Text;
  EFI_GUID* Answer = nullptr;
  UINTN Count = 0;
  if (const EFI_STATUS Status = Adapter.GetSupportedTypes(&Adapter, &Answer, &Count); IsError(Status)) {
    return Text.Add(DumpMsg::AdapterTypesFailed, Status).Finish();
  }

  Text.Add(DumpMsg::AdapterTypes);
  UINTN Number = 0;
  for (const EFI_GUID& Type : Vector<EFI_GUID>::Adopt(Answer, Count)) {
    Text.Add(DumpMsg::AdapterType, ++Number, Type);
    AddType(Text, Adapter, Type);
  }
  return Text.Finish();
}

}  // namespace shell
