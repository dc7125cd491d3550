#include "ipv4_stack/transmit.h"

#include "ipv4_stack/addressing.h"
#include "ipv4_stack/output.h"
#include "ipv4_stack/service.h"
#include "net/ip4_address.h"

namespace {

// What goes in front of the client's data, and where the datagram is sent.
struct Envelope {
  IP4_HOST_HEADER Head;
  Ip4Options Options;
  UINT32 Gateway = 0;
  UINT32 RawHeaderLength = 0;  // how much of the client's data is the header itself
};

EFI_STATUS Ip4CheckTxToken(const EFI_IP4_COMPLETION_TOKEN* Token) {
  if (Token == nullptr || Token->Event == nullptr || Token->Packet.TxData == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  const EFI_IP4_TRANSMIT_DATA& TxData = *Token->Packet.TxData;
  if (TxData.TotalDataLength == 0 || TxData.FragmentCount == 0) {
    return EFI_INVALID_PARAMETER;
  }
  if (TxData.TotalDataLength > Ip4MaxDatagramLength) {
    return EFI_BAD_BUFFER_SIZE;
  }
  UINT64 Sum = 0;
  for (const NBUF_FRAGMENT& Fragment : FragmentTableOf(TxData)) {
    if (Fragment.FragmentBuffer == nullptr || Fragment.FragmentLength == 0) {
      return EFI_INVALID_PARAMETER;
    }
    Sum += Fragment.FragmentLength;
  }
  return Sum == TxData.TotalDataLength ? EFI_SUCCESS : EFI_INVALID_PARAMETER;
}

bool IsSoundOverride(const EFI_IP4_OVERRIDE_DATA& Override, const IP4_LINK_INTERFACE& Interface) {
  const UINT32 Src = ToHostOrder(Override.SourceAddress);
  const UINT32 Gateway = ToHostOrder(Override.GatewayAddress);
  return NetGetIpClass(Src) <= IpClass::C && !IsBroadcast(Ip4InterfaceCastType(Src, Interface)) &&
         (Gateway == 0 || (NetGetIpClass(Gateway) <= IpClass::C && Ip4IsNeighbour(Gateway, Interface)));
}

EFI_IP4_OVERRIDE_DATA OwnSettings(const IP4_CHILD_INSTANCE& Child) {
  return {.SourceAddress = ToIp4Address(Child.Interface->Ip),
          .Protocol = Child.ConfigData.DefaultProtocol,
          .TypeOfService = Child.ConfigData.TypeOfService,
          .TimeToLive = Child.ConfigData.TimeToLive,
          .DoNotFragment = Child.ConfigData.DoNotFragment};
}

// It is filled in place, as it is for every datagram sent: returned and moved, it costs a fiftieth more of
// the driver's work for each datagram.
EFI_STATUS BuildEnvelope(const IP4_CHILD_INSTANCE& Child, const EFI_IP4_TRANSMIT_DATA& TxData,
                         Envelope& Outer) {
  if ((TxData.OptionsLength != 0 && TxData.OptionsBuffer == nullptr) ||
      (TxData.OverrideData != nullptr && !IsSoundOverride(*TxData.OverrideData, *Child.Interface))) {
    return EFI_INVALID_PARAMETER;
  }
  if (TxData.OptionsLength != 0) {
    Outer.Options =
        TRY(Ip4CheckOptions(BytesAt(TxData.OptionsBuffer, TxData.OptionsLength), Ip4Direction::ToBeSent));
  }
  if (Ip4MinHeaderLength + Outer.Options.PaddedLength() + TxData.TotalDataLength > Ip4MaxDatagramLength) {
    return EFI_BAD_BUFFER_SIZE;
  }
  const EFI_IP4_OVERRIDE_DATA Settings = TxData.OverrideData ? *TxData.OverrideData : OwnSettings(Child);
  Outer.Head = {.Tos = Settings.TypeOfService,
                .Fragment = Settings.DoNotFragment ? Ip4DontFragment : UINT16{0},
                .Ttl = Settings.TimeToLive,
                .Protocol = Settings.Protocol,
                .Src = ToHostOrder(Settings.SourceAddress),
                .Dst = ToHostOrder(TxData.DestinationAddress)};
  Outer.Gateway = ToHostOrder(Settings.GatewayAddress);
  return EFI_SUCCESS;
}

// A raw-data child writes the whole header into its first fragment.
Result<Envelope> ReadRawEnvelope(const EFI_IP4_TRANSMIT_DATA& TxData) {
  Ip4WireHeader Wire{};
  const UINTN Available = CopyBytes(MutableBytesOf(Wire), FragmentBytes(TxData.FragmentTable[0]));
  const IP4_HOST_HEADER Head = Ip4HeaderFromWire(Wire.Fixed);
  if (Wire.Length() < Ip4MinHeaderLength || Wire.Length() > Available || !Head.MustNotFragment()) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  const Ip4Options Options = TRY(Ip4Options::Parse(Wire.Options()));
  return Envelope{.Head = Head, .Options = Options, .RawHeaderLength = Wire.Length()};
}

EFI_STATUS Send(IP4_CHILD_INSTANCE& Child, EFI_IP4_COMPLETION_TOKEN& Token, const Envelope& Outer) {
  Ref<IP4_TX_WRAP> Held = TRY(NewPacketVector<IP4_TX_WRAP>(Child, Token));
  IP4_TX_WRAP& Wrap = *Held;
  Ip4Datagram Datagram{Outer.Head, Outer.Options,
                       TRY(NetbufFromExt(FragmentTableOf(*Token.Packet.TxData), Wrap))};
  Datagram.Packet.TrimHead(Outer.RawHeaderLength);

  // From here only packets hold the wrap, so that the token can complete while it is still being sent.
  Held = {};
  Token.Status = EFI_NOT_READY;
  Wrap.Sent = true;
  const EFI_STATUS Status = Ip4SendDatagram(*Child.Service, Datagram, &Wrap, Outer.Gateway);
  if (IsError(Status)) {
    Wrap.Sent = false;
  }
  return Status;
}

}  // namespace

EFI_STATUS Ip4InstanceTransmit(IP4_CHILD_INSTANCE& Child, EFI_IP4_COMPLETION_TOKEN* Token) {
  TRY(Ip4CheckTxToken(Token));
  const EFI_IP4_TRANSMIT_DATA& TxData = *Token->Packet.TxData;
  const bool IsRaw = Child.ConfigData.RawData;
  // A raw-data header is read only from a token that is not in flight.
  Envelope Outer;
  if (!IsRaw) {
    TRY(BuildEnvelope(Child, TxData, Outer));
  }
  if (FindIf(Child.TxTokens, [Token](const IP4_TX_WRAP& Wrap) { return Wrap.Token.Event == Token->Event; })) {
    return EFI_ACCESS_DENIED;
  }
  if (IsRaw) {
    Outer = TRY(ReadRawEnvelope(TxData));
  }
  const UINT32 OptionRoom = IsRaw ? 0 : Outer.Options.PaddedLength();
  if (Outer.Head.MustNotFragment() && TxData.TotalDataLength + OptionRoom > Child.Service->MaxPacketSize) {
    return EFI_BAD_BUFFER_SIZE;
  }
  return Send(Child, *Token, Outer);
}
