#include "hii/browser_data.h"

#include "base/arithmetic.h"
#include "base/format.h"
#include "base/protocol.h"
#include "hii/config_string.h"
#include "hii/packages.h"
#include "uefi/form_browser.h"

namespace {

// The browser's strings have no header, but the routing protocol insists on one.
constexpr std::u16string_view PlaceholderHeader = u"GUID=00000000000000000000000000000000&NAME=0000&PATH=00&";

// What a browser gives for the whole of a block this long: "OFFSET=0&WIDTH=" and sixteen digits, "&VALUE="
// and two digits for each byte.
constexpr UINTN WholeBlockLength(UINTN BlockSize) { return 15 + 16 + 7 + 2 * BlockSize; }

// Has the browser write its copy behind the first Kept characters of Text, offering room for Expected
// characters and the terminator first, so that a good guess spares a second call. The copy ends at the first
// terminator behind Kept, which may come before the end of Text.
EFI_STATUS Retrieve(String& Text, UINTN Kept, UINTN Expected, const EFI_GUID& VariableGuid,
                    ZStringView VariableName) {
  const auto* Browser = TRY(LocateProtocol<EFI_FORM_BROWSER2_PROTOCOL>());
  UINTN Size = 0;
  const auto Fill = [&](UINTN Room) -> EFI_STATUS {
    TRY(Text.Resize(Kept + Room));
    Text[Kept] = 0;
    Size = Room * sizeof(CHAR16);
    return Browser->BrowserCallback(Browser, &Size, Text.data() + Kept, true, &VariableGuid,
                                    VariableName.c_str());
  };
  if (const EFI_STATUS Status = Fill(Expected == 0 ? 0 : Expected + 1); Status != EFI_BUFFER_TOO_SMALL) {
    return Status;
  }
  return Fill(DivideRoundingUp(Size, sizeof(CHAR16)));
}

// The browser writes behind the header, and the routing protocol reads up to its terminator, so that a copy
// of kilobytes is neither measured nor moved on its way.
EFI_STATUS Fetch(String& Text, const EFI_GUID& VariableGuid, ZStringView VariableName, UINTN BlockSize) {
  TRY(Text.Assign(PlaceholderHeader));
  return Retrieve(Text, PlaceholderHeader.size(), WholeBlockLength(BlockSize), VariableGuid, VariableName);
}

// Progress is where the routing protocol stopped reading.
EFI_STATUS Decode(const String& Text, MutableByteSpan Block, const CHAR16*& Progress) {
  UINTN Size = Block.size();
  return gHiiConfigRoutingProtocol->ConfigToBlock(gHiiConfigRoutingProtocol, Text.c_str(), Block.data(),
                                                  &Size, &Progress);
}

// Whether the text behind the header begins with an element that covers all of a block this long: reading
// it then gives the same block, whatever the block held before.
bool IsWholeBlock(std::u16string_view Text, UINTN BlockSize) {
  std::array<CHAR16, WholeBlockLength(0) + 1> Front{};
  const UINTN Length = StrFormat(Front, u"OFFSET=0&WIDTH=%016LX&VALUE=", BlockSize);
  Text.remove_prefix(std::min(Text.size(), PlaceholderHeader.size()));
  return Text.starts_with(std::u16string_view(Front.data(), Length));
}

// Room.Known, header and all, stands for the block from now on.
void Remember(BrowserDataRoom& Room, ByteSpan Block) {
  if (IsError(Room.Decoded.Resize(Block.size()))) {
    Room.Known.Clear();
    return;
  }
  CopyBytes(Room.Decoded, Block);
}

}  // namespace

Result<String> CallFormBrowserCallback(const EFI_GUID& VariableGuid, ZStringView VariableName) {
  String Results;
  TRY(Retrieve(Results, 0, 0, VariableGuid, VariableName));
  Results.TruncateAtTerminator();
  return Results;
}

EFI_STATUS CallFormBrowserCallback(const EFI_GUID& VariableGuid, ZStringView VariableName,
                                   String SetResultsData) {
  const auto* Browser = TRY(LocateProtocol<EFI_FORM_BROWSER2_PROTOCOL>());
  UINTN Size = 0;
  CHAR16 Nothing = 0;
  return Browser->BrowserCallback(Browser, &Size, SetResultsData.empty() ? &Nothing : SetResultsData.data(),
                                  false, &VariableGuid, VariableName.c_str());
}

EFI_STATUS HiiReadBrowserData(const EFI_GUID& VariableGuid, ZStringView VariableName, MutableByteSpan Block) {
  String Text;
  TRY(Fetch(Text, VariableGuid, VariableName, Block.size()));
  const CHAR16* Progress = nullptr;
  return Decode(Text, Block, Progress);
}

// A text just as the known one, terminator and all, is not read again; the text may end before its room
// does. One that is read whole becomes the known one, and its old room is where the next is written.
EFI_STATUS HiiReadBrowserData(const EFI_GUID& VariableGuid, ZStringView VariableName, MutableByteSpan Block,
                              BrowserDataRoom& Room) {
  TRY(Fetch(Room.Text, VariableGuid, VariableName, Block.size()));
  const UINTN KnownSize = (Room.Known.size() + 1) * sizeof(CHAR16);
  if (!Room.Known.empty() && Room.Decoded.size() == Block.size() && Room.Text.size() >= Room.Known.size() &&
      SameBytes(BytesAt(Room.Text.c_str(), KnownSize), BytesAt(Room.Known.c_str(), KnownSize))) {
    CopyBytes(Block, Room.Decoded);
    return EFI_SUCCESS;
  }
  const CHAR16* Progress = nullptr;
  TRY(Decode(Room.Text, Block, Progress));
  // Having read it all, the routing protocol points at the text's end.
  const auto Length = static_cast<UINTN>(Progress - Room.Text.c_str());
  if (Length <= Room.Text.size() && *Progress == 0 && IsWholeBlock(Room.Text.View(), Block.size())) {
    Room.Text.Truncate(Length);
    std::swap(Room.Text, Room.Known);
    Remember(Room, Block);
  }
  return EFI_SUCCESS;
}

EFI_STATUS HiiWriteBrowserData(const EFI_GUID& VariableGuid, ZStringView VariableName, ByteSpan Block,
                               std::optional<std::u16string_view> RequestElement) {
  if (!RequestElement) {
    return CallFormBrowserCallback(VariableGuid, VariableName, TRY(HiiWholeBlockElement(Block)));
  }
  const String Request =
      TRY(String::Join({PlaceholderHeader.substr(0, PlaceholderHeader.size() - 1), *RequestElement}));
  String Response = TRY(HiiBlockToConfigResponse(Request, Block));
  Response.Erase(0, PlaceholderHeader.size());
  return CallFormBrowserCallback(VariableGuid, VariableName, std::move(Response));
}

// The browser keeps the block as it is given, and gives back the same text until the user edits it.
EFI_STATUS HiiWriteBrowserData(const EFI_GUID& VariableGuid, ZStringView VariableName, ByteSpan Block,
                               BrowserDataRoom& Room) {
  Room.Known.Clear();
  const String Element = TRY(HiiWholeBlockElement(Block));
  if (IsError(Room.Known.Assign(PlaceholderHeader)) || IsError(Room.Known.Append(Element.View()))) {
    Room.Known.Clear();
    return EFI_OUT_OF_RESOURCES;
  }
  const auto* Browser = TRY(LocateProtocol<EFI_FORM_BROWSER2_PROTOCOL>());
  UINTN Size = 0;
  const EFI_STATUS Status =
      Browser->BrowserCallback(Browser, &Size, Room.Known.data() + PlaceholderHeader.size(), false,
                               &VariableGuid, VariableName.c_str());
  if (IsError(Status) || !IsWholeBlock(Room.Known.View(), Block.size())) {
    Room.Known.Clear();
    return Status;
  }
  Remember(Room, Block);
  return EFI_SUCCESS;
}
