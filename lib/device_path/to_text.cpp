#include "base/collation.h"
#include "base/text.h"
#include "base/text_builder.h"
#include "device_path/node_forms.h"
#include "device_path/text.h"

namespace node_text {
namespace {

UINT64 NumberAt(DevicePathNode Node, UINTN Offset, UINTN Size) {
  UINT64 Number = 0;
  CopyBytes(MutableBytesOf(Number), Node.Bytes().subspan(Offset, Size));
  return Number;
}

// What an extended ACPI node holds. A string that the node has no room for is empty.
struct AcpiIdentity {
  explicit AcpiIdentity(DevicePathNode Node) : Numbers(*Node.As<ACPI_EXTENDED_HID_DEVICE_PATH>()) {
    const ByteSpan Tail = Node.BytesAfter(sizeof(Numbers));
    std::string_view Strings(reinterpret_cast<const CHAR8*>(Tail.data()), Tail.size());
    HidString = TakeUntil(Strings, '\0');
    UidString = TakeUntil(Strings, '\0');
    CidString = TakeUntil(Strings, '\0');
  }

  bool FitsExpandedForm() const { return HidString.empty() && CidString.empty() && Numbers.UID == 0; }

  ACPI_EXTENDED_HID_DEVICE_PATH Numbers;
  std::string_view HidString;
  std::string_view UidString;
  std::string_view CidString;
};

ShortText<8> EisaText(UINT32 Id) {
  const auto Letter = [Id](UINT32 Shift) { return u'@' + ((Id >> Shift) & 0x1F); };
  return ShortText<8>(u"%c%c%c%04X", Letter(10), Letter(5), Letter(0), Id >> 16);
}

bool Fits(const NodeForm& Form, DevicePathNode Node, DevicePathTextStyle Style) {
  if (Node.Kind() != Form.Kind || Node.size() < Form.Length) {
    return false;
  }
  if (Form.Fields[0].Form == Syntax::AcpiExpanded) {
    return AcpiIdentity(Node).FitsExpandedForm();
  }
  const ImpliedValue& Implied = Form.Implied;
  if (Implied.Guid == nullptr) {
    return NumberAt(Node, Implied.Offset, Implied.Size) == Implied.Number;
  }
  const bool IsShortcut = Form.Kind == MESSAGING_VENDOR_DEVICE_PATH::Kind;
  return (Style.AllowShortcuts || !IsShortcut) && IsSameGuid(Node.data() + Implied.Offset, Implied.Guid);
}

const NodeForm& FormOf(DevicePathNode Node, DevicePathTextStyle Style) {
  const NodeForm* Form = FindIf(NodeForms, [&](const NodeForm& Row) { return Fits(Row, Node, Style); });
  return Form != nullptr ? *Form : GenericForms[Node.Type() < GenericForms.size() ? Node.Type() : 0];
}

class NodePrinter {
public:
  NodePrinter(TextBuilder& Text, DevicePathNode Node, DevicePathTextStyle Style)
      : mText(Text), mNode(Node), mStyle(Style) {}

  void Print() {
    if (mNode.Is<FILEPATH_DEVICE_PATH>()) {
      mText.Format(u"%s", PackedText::In(mNode.Payload()));
      return;
    }
    const NodeForm& Form = FormOf(mNode, mStyle);
    if (Form.Fields[0].Form == Syntax::FlowControl && FlowControlOf(Form.Fields[0]) >= FlowControls.size()) {
      return;
    }

    mText.Format(u"%a(", Form.Keyword);
    bool First = true;
    for (const Field Argument : Form.Fields) {
      if (IsShown(Argument)) {
        mText.Append(std::exchange(First, false) ? u"" : u",");
        PrintField(Argument);
      }
    }
    mText.Append(u")");
  }

private:
  UINT64 NumberIn(Field Argument) const { return NumberAt(mNode, Argument.Offset, Argument.Size); }
  UINT64 FlowControlOf(Field Argument) const { return NumberIn(Argument) & 3; }

  bool IsShown(Field Argument) const {
    switch (Argument.Detail && mStyle.DisplayOnly ? Syntax::None : Argument.Form) {
      case Syntax::None:
      case Syntax::Padding: return false;
      case Syntax::Data:
      case Syntax::VendorData: return mNode.size() > Argument.Offset;
      case Syntax::Ipv4Route: return mNode.size() == sizeof(IPv4_DEVICE_PATH);
      case Syntax::Ipv6Route: return mNode.size() == sizeof(IPv6_DEVICE_PATH);
      default: return true;
    }
  }

  TextBuilder& PrintField(Field Argument) {
    const ByteSpan Tail = mNode.BytesAfter(Argument.Offset);
    const ByteSpan Bytes = Tail.first(Argument.Size);
    switch (Argument.Form) {
      using enum Syntax;
      case BigEndian: mText.Append(u"0x"); return PrintBytes(Bytes);
      case FlowControl: return mText.Append(FlowControls[FlowControlOf(Argument)]);
      case Guid: return mText.Format(u"%g", LoadUnaligned<EFI_GUID>(Bytes.data()));
      case Ipv4: return PrintIpv4(Bytes);
      case Ipv6: return PrintIpv6(Bytes);
      case Mac: return PrintBytes(mNode.As<MAC_ADDR_DEVICE_PATH>()->IfType <= 1 ? Bytes.first(6) : Bytes);
      case Eui64: return PrintBytesBackwards(Bytes, u"-");
      case Bluetooth: return PrintBytesBackwards(Bytes, u"");
      case Ssid: return mText.Format(u"%a", AsciiTextIn(Bytes));
      case DiskSignature: return PrintDiskSignature(Bytes);
      case AcpiExtended: return PrintAcpiExtended(AcpiIdentity(mNode));
      case AcpiExpanded: return PrintAcpiExpanded(AcpiIdentity(mNode));
      case AcpiAddresses: return PrintAcpiAddresses(Tail);
      case Ipv4Route: PrintIpv4(Tail).Append(u","); return PrintIpv4(Tail.subspan(4));
      case Ipv6Route: mText.Format(u"0x%x,", Tail[0]); return PrintIpv6(Tail.subspan(1));
      case Data:
      case VendorData: return PrintBytes(Tail);
      case AsciiText:
      case Uri: return mText.Format(u"%a", AsciiTextIn(Tail));
      case QuotedText: return mText.Format(u"\"%s\"", PackedText::In(Tail));
      default: return PrintNumber(Argument.Form, NumberIn(Argument));
    }
  }

  TextBuilder& PrintNumber(Syntax Form, UINT64 Number) {
    switch (Form) {
      using enum Syntax;
      case Decimal: return mText.Format(u"%d", Number);
      case BareHex: return mText.Format(u"%016lx", Number);
      case EisaId:
        return (Number & PNP_EISA_ID_MASK) == PNP_EISA_ID_CONST ? mText.Format(u"PNP%04x", Number >> 16)
                                                                : mText.Format(u"0x%08x", Number);
      case AtaChannel: return mText.Append(AtaChannels[Number == 1]);
      case AtaDrive: return mText.Append(AtaDrives[Number == 1]);
      case IpProtocol:
        return mText.Format(Number == TcpProtocol   ? u"TCP"
                            : Number == UdpProtocol ? u"UDP"
                                                    : u"0x%x",
                            Number);
      case Ipv4Origin: return mText.Append(Number != 0 ? u"Static" : u"DHCP");
      case Ipv6Origin: return mText.Append(Ipv6Origins[std::min<UINTN>(Number, Ipv6Origins.size() - 1)]);
      case BaudRate:
      case DataBits: return mText.Format(Number == 0 ? u"DEFAULT" : u"%ld", Number);
      case Parity: return mText.Append(Number < ParityLetters.size() ? ParityLetters[Number] : u'x');
      case StopBits: return mText.Append(Number < StopBitCounts.size() ? StopBitCounts[Number] : u"x");
      case BbsDevice:
        return mText.Format(Number - 1 < BbsDevices.size() ? BbsDevices[Number - 1] : u"0x%x", Number);
      case IscsiProtocol: return mText.Append(Number == 0 ? u"TCP" : u"reserved");
      case IscsiLogin: return PrintIscsiLogin(Number);
      case SasTopology: return PrintSasTopology(Number);
      default: return mText.Format(u"0x%lx", Number);
    }
  }

  TextBuilder& PrintBytes(ByteSpan Bytes) {
    for (const UINT8 Byte : Bytes) {
      mText.Format(u"%02x", Byte);
    }
    return mText;
  }

  TextBuilder& PrintBytesBackwards(ByteSpan Bytes, std::u16string_view Between) {
    for (UINTN Index = Bytes.size(); Index-- > 0;) {
      mText.Format(u"%02x%s", Bytes[Index], Index > 0 ? Between : u"");
    }
    return mText;
  }

  TextBuilder& PrintIpv4(ByteSpan Address) {
    return mText.Format(u"%d.%d.%d.%d", Address[0], Address[1], Address[2], Address[3]);
  }

  TextBuilder& PrintIpv6(ByteSpan Address) {
    for (UINTN Index = 0; Index < sizeof(EFI_IPv6_ADDRESS); Index += 2) {
      mText.Format(u"%s%02x%02x", Index > 0 ? u":" : u"", Address[Index], Address[Index + 1]);
    }
    return mText;
  }

  TextBuilder& PrintDiskSignature(ByteSpan Signature) {
    switch (const UINT8 Type = mNode.As<HARDDRIVE_DEVICE_PATH>()->SignatureType) {
      case SIGNATURE_TYPE_MBR: return mText.Format(u"MBR,0x%08x", LoadUnaligned32(Signature.data()));
      case SIGNATURE_TYPE_GUID: return mText.Format(u"GPT,%g", LoadUnaligned<EFI_GUID>(Signature.data()));
      default: return mText.Format(u"%d,0", Type);
    }
  }

  TextBuilder& PrintAcpiExpanded(const AcpiIdentity& Device) {
    return mText.Format(u"%s,%s,%a", EisaText(Device.Numbers.HID), EisaText(Device.Numbers.CID),
                        Device.UidString);
  }

  TextBuilder& PrintAcpiExtended(const AcpiIdentity& Device) {
    const UINT32 Hid = Device.Numbers.HID;
    const UINT32 Uid = Device.Numbers.UID;
    const UINT32 Cid = Device.Numbers.CID;
    if (!mStyle.AllowShortcuts) {
      return mText.Format(u"%s,%s,0x%x,%a,%a,%a", EisaText(Hid), EisaText(Cid), Uid, Device.HidString,
                          Device.CidString, Device.UidString);
    }
    Hid == 0 ? mText.Format(u"%a,", Device.HidString) : mText.Format(u"%s,", EisaText(Hid));
    Uid == 0 ? mText.Format(u"%a,", Device.UidString) : mText.Format(u"0x%x,", Uid);
    return Cid == 0 ? mText.Format(u"%a", Device.CidString) : mText.Append(EisaText(Cid).View());
  }

  TextBuilder& PrintAcpiAddresses(ByteSpan Addresses) {
    for (UINTN Offset = 0; Offset + sizeof(UINT32) <= Addresses.size(); Offset += sizeof(UINT32)) {
      mText.Format(Offset == 0 ? u"0x%x" : u",0x%x", LoadUnaligned32(&Addresses[Offset]));
    }
    return mText;
  }

  TextBuilder& PrintIscsiLogin(UINT64 Options) {
    const auto Digest = [Options](UINT16 Bit) { return (Options & Bit) != 0 ? u"CRC32C" : u"None"; };
    const CHAR16* Chap = (Options & ISCSI_LOGIN_OPTION_CHAP_UNI) != 0 ? u"CHAP_UNI" : u"CHAP_BI";
    return mText.Format(u"%s,%s,%s", Digest(ISCSI_LOGIN_OPTION_HEADER_DIGEST_USING_CRC32C),
                        Digest(ISCSI_LOGIN_OPTION_DATA_DIGEST_USING_CRC32C),
                        (Options & ISCSI_LOGIN_OPTION_AUTHMETHOD_NON) != 0 ? u"None" : Chap);
  }

  TextBuilder& PrintSasTopology(UINT64 Topology) {
    const UINT64 Kind = Topology & SasKindMask;
    if (Kind > SasWithBay || (Topology & SasReservedBit) != 0) {
      return mText.Format(u"0x%x,0,0,0", Topology);
    }
    if (Kind == 0) {
      return mText.Append(u"NoTopology,0,0,0");
    }
    mText.Format(u"%s,%s,%s,", SasInterfaces[(Topology >> SasInterfaceShift) & 1],
                 SasLocations[(Topology >> SasLocationShift) & 1],
                 SasConnections[(Topology >> SasConnectionShift) & 1]);
    return mText.Format(Kind == SasWithoutBay ? u"0" : u"0x%x", (Topology >> SasBayShift) + 1);
  }

  TextBuilder& mText;
  DevicePathNode mNode;
  DevicePathTextStyle mStyle;
};

void AppendNode(TextBuilder& Text, DevicePathNode Node, DevicePathTextStyle Style) {
  if (Node.Kind() == DevicePathKind{END_DEVICE_PATH_TYPE, END_INSTANCE_DEVICE_PATH_SUBTYPE}) {
    Text.Append(u",");
    return;
  }
  if (!Text.empty() && !Text.View().ends_with(u',')) {
    Text.Append(u"/");
  }
  NodePrinter(Text, Node, Style).Print();
}

}  // namespace
}  // namespace node_text

Result<String> DevicePathToText(DevicePathView Path, DevicePathTextStyle Style) {
  TextBuilder Text;
  for (const DevicePathNode Node : Path) {
    node_text::AppendNode(Text, Node, Style);
  }
  return Text.Finish();
}

Result<String> DeviceNodeToText(DevicePathNode Node, DevicePathTextStyle Style) {
  TextBuilder Text;
  node_text::AppendNode(Text, Node, Style);
  return Text.Finish();
}

INTN CompareDevicePathsAsText(const EFI_DEVICE_PATH_PROTOCOL* First, const EFI_DEVICE_PATH_PROTOCOL* Second) {
  const auto TextOf = [](const EFI_DEVICE_PATH_PROTOCOL* Path) -> Result<String> {
    return DevicePathToText(TRY(DevicePathView::From(Path)));
  };
  const Result<String> FirstText = TextOf(First);
  const Result<String> SecondText = TextOf(Second);
  if (!FirstText || !SecondText) {
    return INTN{FirstText.has_value()} - INTN{SecondText.has_value()};
  }
  return CompareStringsIgnoreCase(*FirstText, *SecondText);
}
