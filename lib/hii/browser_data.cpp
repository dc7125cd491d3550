#include "hii/browser_data.h"

#include "base/arithmetic.h"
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

// The browser writes behind the header, and the routing protocol reads up to its terminator, so that a copy
// of kilobytes is neither measured nor moved on its way.
EFI_STATUS HiiReadBrowserData(const EFI_GUID& VariableGuid, ZStringView VariableName, MutableByteSpan Block,
                              String& Room) {
  TRY(Room.Assign(PlaceholderHeader));
  TRY(Retrieve(Room, PlaceholderHeader.size(), WholeBlockLength(Block.size()), VariableGuid, VariableName));
  UINTN Size = Block.size();
  const CHAR16* Progress = nullptr;
  return gHiiConfigRoutingProtocol->ConfigToBlock(gHiiConfigRoutingProtocol, Room.c_str(), Block.data(),
                                                  &Size, &Progress);
}

EFI_STATUS HiiReadBrowserData(const EFI_GUID& VariableGuid, ZStringView VariableName, MutableByteSpan Block) {
  String Room;
  return HiiReadBrowserData(VariableGuid, VariableName, Block, Room);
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
