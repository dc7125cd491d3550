#include "base/byte_writer.h"
#include "base/c_string.h"
#include "base/text.h"
#include "device_path/node_forms.h"
#include "device_path/text.h"

namespace node_text {
namespace {

using Text = std::u16string_view;

constexpr UINTN HeaderSize = sizeof(EFI_DEVICE_PATH_PROTOCOL);

Text Drop(Text Whole, UINTN Count) { return Whole.substr(std::min(Count, Whole.size())); }

bool InternalIsHexText(Text Number) {
  return StartsWithIgnoreCase(TrimStart(TrimStart(Number, u" "), u"0"), u"x");
}

UINT64 InternalTextToUint64(Text Number) {
  return InternalIsHexText(Number) ? HexStrToUint64(Number) : DecimalStrToUint64(Number);
}

// Stops at the first character that is no digit, which may leave half a byte.
void InternalHexTextToBytes(MutableByteSpan Bytes, Text Digits) {
  for (UINTN Index = 0; Index < std::min(Digits.size(), 2 * Bytes.size()) && IsHexDigitChar(Digits[Index]);
       ++Index) {
    Bytes[Index / 2] |= InternalHexCharToUintn(Digits[Index]) << (Index % 2 == 0 ? 4 : 0);
  }
}

// What is missing stays 0.
EFI_GUID InternalTextToGuid(Text Rest) {
  EFI_GUID Guid{};
  Guid.Data1 = static_cast<UINT32>(HexStrToUint64(TakeUntil(Rest, u'-')));
  Guid.Data2 = static_cast<UINT16>(HexStrToUint64(TakeUntil(Rest, u'-')));
  Guid.Data3 = static_cast<UINT16>(HexStrToUint64(TakeUntil(Rest, u'-')));
  InternalHexTextToBytes(MutableByteSpan(Guid.Data4).first(2), Rest);
  if (Drop(Rest, 4).starts_with(u'-')) {
    InternalHexTextToBytes(MutableByteSpan(Guid.Data4).subspan(2), Drop(Rest, 5));
  }
  return Guid;
}

void InternalTextToIpv4Address(MutableByteSpan Address, Text Rest) {
  for (UINT8& Byte : Address.first(sizeof(EFI_IPv4_ADDRESS))) {
    Byte = static_cast<UINT8>(InternalTextToUint64(TakeUntil(Rest, u'.')));
  }
}

void InternalTextToIpv6Address(MutableByteSpan Address, Text Rest) {
  for (UINTN Index = 0; Index < sizeof(EFI_IPv6_ADDRESS); Index += 2) {
    StoreUnaligned16(&Address[Index],
                     std::byteswap(static_cast<UINT16>(HexStrToUint64(TakeUntil(Rest, u':')))));
  }
}

// Keeps the low byte of each character that fits.
void InternalTextToAscii(MutableByteSpan Bytes, Text Characters) {
  std::ranges::transform(Characters.substr(0, Bytes.size()), Bytes.begin(),
                         [](CHAR16 Character) { return static_cast<UINT8>(Character); });
}

UINT32 TextToEisaId(Text Id) {
  if (Id.starts_with(u"0x")) {
    return static_cast<UINT32>(HexStrToUint64(Id));
  }
  UINT32 Letters = 0;
  for (UINTN Index = 0; Index < 3; ++Index) {
    Letters = Letters << 5 | (Index < Id.size() ? Id[Index] & 0x1F : 0);
  }
  return static_cast<UINT32>(HexStrToUint64(Drop(Id, 3)) << 16 | Letters);
}

UINT64 TextToNetworkProtocol(Text Name) {
  return Name == u"UDP" ? UdpProtocol : Name == u"TCP" ? TcpProtocol : InternalTextToUint64(Name);
}

std::optional<UINT64> IndexOfName(std::span<const CHAR16* const> Names, Text Name) {
  const auto Found = std::ranges::find(Names, Name);
  return Found == Names.end() ? std::nullopt : std::optional<UINT64>(Found - Names.begin());
}

UINT64 NameOrNumber(std::span<const CHAR16* const> Names, Text Name, UINT64 FirstValue = 0) {
  const auto Index = IndexOfName(Names, Name);
  return Index ? FirstValue + *Index : InternalTextToUint64(Name);
}

UINT64 TextToParity(Text Letter) {
  const UINTN Index = Letter.empty() ? Text::npos : ParityLetters.find(Letter.front());
  return Index != Text::npos ? Index : InternalTextToUint64(Letter);
}

// Builds one node from the text between its parentheses. Absent arguments read as empty texts.
class NodeParser {
public:
  explicit NodeParser(Text Arguments) : mArguments(Arguments) {}

  Result<Buffer> Parse(const NodeForm& Form) {
    mNode = TRY(NewDevicePathNode(Form.Kind, Form.Length));
    if (const ImpliedValue& Implied = Form.Implied; Implied.Guid != nullptr) {
      CopyGuidValue(&mNode[Implied.Offset], Implied.Guid);
    } else {
      CopyBytes(BytesIn(Implied.Offset, Implied.Size), BytesOf(Implied.Number));
    }
    for (const Field Argument : Form.Fields) {
      TRY(Argument.Size == 0 ? ParseTail(Argument.Form) : ParseField(Argument));
    }
    if (mNode.size() > UINT16_MAX) {
      return Failure(EFI_INVALID_PARAMETER);
    }
    StoreUnaligned16(&mNode[offsetof(EFI_DEVICE_PATH_PROTOCOL, Length)], static_cast<UINT16>(mNode.size()));
    return std::move(mNode);
  }

private:
  Text InternalNextArgument() { return TakeUntil(mArguments, u','); }
  UINT64 NextNumber() { return InternalTextToUint64(InternalNextArgument()); }
  MutableByteSpan BytesIn(UINTN Offset, UINTN Size) { return MutableByteSpan(mNode).subspan(Offset, Size); }

  // Adds zeros to the node, and gives them.
  Result<MutableByteSpan> Extend(UINTN Size) {
    TRY(mNode.Resize(mNode.size() + Size));
    return MutableByteSpan(mNode).last(Size);
  }

  EFI_STATUS ParseField(Field Argument) {
    const MutableByteSpan Bytes = BytesIn(Argument.Offset, Argument.Size);
    switch (Argument.Form) {
      using enum Syntax;
      case Guid: StoreUnaligned(Bytes.data(), InternalTextToGuid(InternalNextArgument())); break;
      case Ipv4: InternalTextToIpv4Address(Bytes, InternalNextArgument()); break;
      case Ipv6: InternalTextToIpv6Address(Bytes, InternalNextArgument()); break;
      case Mac: InternalHexTextToBytes(Bytes, InternalNextArgument()); break;
      case Ssid: InternalTextToAscii(Bytes, InternalNextArgument()); break;
      case Eui64: ParseEui64(Bytes); break;
      case Bluetooth: ParseBluetooth(Bytes); break;
      case DiskSignature: ParseDiskSignature(Bytes); break;
      case AcpiAddresses: return ParseAcpiAddresses();
      case SasTopology: CopyBytes(Bytes, BytesOf(ParseSasTopology())); break;
      case IscsiLogin: CopyBytes(Bytes, BytesOf(ParseIscsiLogin())); break;
      default: CopyBytes(Bytes, BytesOf(NumberFrom(Argument.Form, InternalNextArgument()))); break;
    }
    return EFI_SUCCESS;
  }

  static UINT64 NumberFrom(Syntax Form, Text Word) {
    switch (Form) {
      using enum Syntax;
      case AlwaysHex:
      case BareHex: return HexStrToUint64(Word);
      case BigEndian: return std::byteswap(InternalTextToUint64(Word));
      case EisaId: return TextToEisaId(Word);
      case AtaChannel: return NameOrNumber(AtaChannels, Word);
      case AtaDrive: return NameOrNumber(AtaDrives, Word);
      case IpProtocol: return TextToNetworkProtocol(Word);
      case Ipv4Origin: return Word == u"Static" ? 1 : 0;
      case Ipv6Origin: return IndexOfName(Ipv6Origins, Word).value_or(Ipv6Origins.size() - 1);
      case FlowControl: return IndexOfName(FlowControls, Word).value_or(0);
      case BaudRate: return Word == u"DEFAULT" ? 115'200 : InternalTextToUint64(Word);
      case DataBits: return Word == u"DEFAULT" ? 8 : InternalTextToUint64(Word);
      case Parity: return TextToParity(Word);
      case StopBits: return NameOrNumber(StopBitCounts, Word);
      case BbsDevice: return NameOrNumber(BbsDevices, Word, BBS_TYPE_FLOPPY);
      case IscsiProtocol: return StrCompare(Word, u"TCP");
      default: return InternalTextToUint64(Word);
    }
  }

  // The arguments that make the node longer.
  EFI_STATUS ParseTail(Syntax Form) {
    switch (Form) {
      using enum Syntax;
      case AcpiExtended:
      case AcpiExpanded: return ParseAcpiIdentity(Form == AcpiExtended);
      case Ipv4Route:
      case Ipv6Route: return ParseRoute(Form == Ipv4Route);
      case Data:
      case VendorData: {
        const Text Digits = InternalNextArgument();
        InternalHexTextToBytes(TRY(Extend((Digits.size() + (Form == VendorData ? 1 : 0)) / 2)), Digits);
        return EFI_SUCCESS;
      }
      case AsciiText: return AddAscii(InternalNextArgument(), true);
      case Uri: return AddAscii(mArguments.substr(0, UINT16_MAX - HeaderSize), false);
      case QuotedText: return mNode.AppendAll(BytesOf(Unquoted(InternalNextArgument())));
      case Padding: return mNode.Append(0);
      default: return EFI_SUCCESS;
    }
  }

  static Text Unquoted(Text Word) {
    return Word.size() > 1 && Word.starts_with(u'"') && Word.ends_with(u'"') ? Word.substr(1, Word.size() - 2)
                                                                             : Word;
  }

  EFI_STATUS AddAscii(Text Characters, bool Terminated) {
    InternalTextToAscii(TRY(Extend(Characters.size() + (Terminated ? 1 : 0))), Characters);
    return EFI_SUCCESS;
  }

  void ParseEui64(MutableByteSpan Bytes) {
    Text Rest = InternalNextArgument();
    for (UINTN Index = Bytes.size(); Index-- > 0;) {
      Bytes[Index] = static_cast<UINT8>(HexStrToUint64(TakeUntil(Rest, u'-')));
    }
  }

  void ParseBluetooth(MutableByteSpan Bytes) {
    Text Rest = InternalNextArgument();
    for (UINTN Index = Bytes.size(); Index-- > 0; Rest = Drop(Rest, 2)) {
      Bytes[Index] = static_cast<UINT8>(HexStrToUint64(Rest.substr(0, 2)));
    }
  }

  void ParseDiskSignature(MutableByteSpan Bytes) {
    const Text Scheme = InternalNextArgument();
    const Text Signature = InternalNextArgument();
    UINT8& TableType = mNode[offsetof(HARDDRIVE_DEVICE_PATH, MBRType)];
    UINT8& SignatureType = mNode[offsetof(HARDDRIVE_DEVICE_PATH, SignatureType)];
    if (Scheme == u"MBR") {
      TableType = MBR_TYPE_PCAT;
      SignatureType = SIGNATURE_TYPE_MBR;
      StoreUnaligned32(Bytes.data(), static_cast<UINT32>(InternalTextToUint64(Signature)));
    } else if (Scheme == u"GPT") {
      TableType = MBR_TYPE_EFI_PARTITION_TABLE_HEADER;
      SignatureType = SIGNATURE_TYPE_GUID;
      StoreUnaligned(Bytes.data(), InternalTextToGuid(Signature));
    } else {
      SignatureType = static_cast<UINT8>(InternalTextToUint64(Scheme));
    }
  }

  EFI_STATUS ParseAcpiAddresses() {
    mNode.Truncate(HeaderSize);
    for (Text Word = InternalNextArgument(); !Word.empty(); Word = InternalNextArgument()) {
      TRY(mNode.AppendAll(BytesOf(static_cast<UINT32>(InternalTextToUint64(Word)))));
    }
    return mNode.Resize(std::max(mNode.size(), sizeof(ACPI_ADR_DEVICE_PATH)));
  }

  EFI_STATUS ParseAcpiIdentity(bool Extended) {
    auto Numbers = LoadUnaligned<ACPI_EXTENDED_HID_DEVICE_PATH>(mNode.data());
    Numbers.HID = TextToEisaId(InternalNextArgument());
    Numbers.CID = TextToEisaId(InternalNextArgument());
    Numbers.UID = Extended ? static_cast<UINT32>(NextNumber()) : 0;
    StoreUnaligned(mNode.data(), Numbers);

    const Text HidString = Extended ? InternalNextArgument() : u"";
    const Text CidString = Extended ? InternalNextArgument() : u"";
    const Text UidString = InternalNextArgument();
    TRY(AddAscii(HidString, true));
    TRY(AddAscii(UidString, true));
    return AddAscii(CidString, true);
  }

  // Gateway and mask, or prefix length and gateway. They count only together.
  EFI_STATUS ParseRoute(bool Version4) {
    const MutableByteSpan Route =
        TRY(Extend((Version4 ? sizeof(IPv4_DEVICE_PATH) : sizeof(IPv6_DEVICE_PATH)) - mNode.size()));
    const Text First = InternalNextArgument();
    const Text Second = InternalNextArgument();
    if (First.empty() || Second.empty()) {
      return EFI_SUCCESS;
    }
    if (Version4) {
      InternalTextToIpv4Address(Route, First);
      InternalTextToIpv4Address(Route.subspan(sizeof(EFI_IPv4_ADDRESS)), Second);
    } else {
      Route[0] = static_cast<UINT8>(InternalTextToUint64(First));
      InternalTextToIpv6Address(Route.subspan(1), Second);
    }
    return EFI_SUCCESS;
  }

  UINT64 ParseSasTopology() {
    const Text Kind = InternalNextArgument();
    const UINT64 Location = NameOrNumber(SasLocations, InternalNextArgument()) & 1;
    const UINT64 Connection = NameOrNumber(SasConnections, InternalNextArgument()) & 3;
    const UINT64 Bay = NextNumber() & UINT16_MAX;
    const auto Interface = IndexOfName(SasInterfaces, Kind);
    if (!Interface) {
      return InternalTextToUint64(Kind);  // which is 0 for "NoTopology"
    }
    return (Bay == 0 ? SasWithoutBay : SasWithBay | (Bay - 1) << SasBayShift) |
           *Interface << SasInterfaceShift | Location << SasLocationShift | Connection << SasConnectionShift;
  }

  UINT64 ParseIscsiLogin() {
    UINT64 Options = InternalNextArgument() == u"CRC32C" ? ISCSI_LOGIN_OPTION_HEADER_DIGEST_USING_CRC32C : 0;
    Options |= InternalNextArgument() == u"CRC32C" ? ISCSI_LOGIN_OPTION_DATA_DIGEST_USING_CRC32C : 0;
    const Text Authentication = InternalNextArgument();
    Options |= Authentication == u"None" ? ISCSI_LOGIN_OPTION_AUTHMETHOD_NON : 0;
    return Options | (Authentication == u"CHAP_UNI" ? ISCSI_LOGIN_OPTION_CHAP_UNI : 0);
  }

  Text mArguments;
  Buffer mNode;
};

const NodeForm* FormWithKeyword(Text Keyword) {
  const auto Matches = [Keyword](const NodeForm& Form) {
    return std::ranges::equal(std::string_view(Form.Keyword), Keyword);
  };
  const NodeForm* Form = FindIf(NodeForms, Matches);
  return Form != nullptr ? Form : FindIf(GenericForms, Matches);
}

Result<Buffer> InternalDeviceNodeFromText(Text NodeText) {
  Text Rest = NodeText;
  const NodeForm* Form = FormWithKeyword(TakeUntil(Rest, u'('));
  if (Form == nullptr || !Rest.contains(u')')) {
    return Buffer::CopyOf(TRY(BuildFileDevicePath(nullptr, NodeText)).View().NodeBytes());
  }
  return NodeParser(TakeUntil(Rest, u')')).Parse(*Form);
}

// How far the first node reaches: to a '/' or ',' outside parentheses. Nothing if those never balance.
std::optional<UINTN> LengthOfNodeText(Text Rest) {
  INTN Depth = 0;
  for (UINTN Index = 0; Index < Rest.size(); ++Index) {
    if (Depth == 0 && (Rest[Index] == u'/' || Rest[Index] == u',')) {
      return Index;
    }
    Depth += Rest[Index] == u'(' ? 1 : Rest[Index] == u')' ? -1 : 0;
  }
  return Depth == 0 ? std::optional(Rest.size()) : std::nullopt;
}

}  // namespace
}  // namespace node_text

Result<DevicePath> DevicePathFromText(std::u16string_view Text) {
  if (Text.empty()) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  ByteWriter Nodes;
  for (;;) {
    Text = TrimStart(Text, u"/,()");
    const UINTN Length = node_text::LengthOfNodeText(Text).value_or(0);
    if (Length == 0) {
      break;
    }
    const Buffer Node = TRY(node_text::InternalDeviceNodeFromText(Text.substr(0, Length)));
    if (!IsDevicePathEnd(DevicePathNode(Node))) {
      Nodes.WriteBytes(Node);
    }
    Text.remove_prefix(Length);
    if (Text.starts_with(u',')) {
      Nodes.Write(EndOfInstanceNode);
    }
  }
  TRY(Nodes.Status());
  return DevicePath::OfNodes({Nodes.Bytes()});
}
