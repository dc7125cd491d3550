#include "hii/browser_data.h"

#include "base/protocol.h"
#include "hii/config_string.h"
#include "hii/packages.h"
#include "uefi/form_browser.h"

namespace {

// The browser's strings have no header, but the routing protocol insists on one.
constexpr std::u16string_view PlaceholderHeader = u"GUID=00000000000000000000000000000000&NAME=0000&PATH=00";

}  // namespace

Result<String> CallFormBrowserCallback(const EFI_GUID& VariableGuid, ZStringView VariableName) {
  const auto* Browser = TRY(LocateProtocol<EFI_FORM_BROWSER2_PROTOCOL>());
  UINTN Size = 0;
  const auto Retrieve = [&](CHAR16* Text) {
    return Browser->BrowserCallback(Browser, &Size, Text, true, &VariableGuid, VariableName.c_str());
  };

  String Results;
  CHAR16 Scratch = 0;
  if (const EFI_STATUS Status = Retrieve(&Scratch); Status != EFI_BUFFER_TOO_SMALL) {
    TRY(Status);
    return Results;
  }
  TRY(Results.Resize(Size / sizeof(CHAR16) + 1));
  TRY(Retrieve(Results.data()));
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
  const String Results = TRY(CallFormBrowserCallback(VariableGuid, VariableName));
  const String Response = TRY(String::Join({PlaceholderHeader, u"&", Results.View()}));
  UINTN Size = Block.size();
  const CHAR16* Progress = nullptr;
  return gHiiConfigRoutingProtocol->ConfigToBlock(gHiiConfigRoutingProtocol, Response.c_str(), Block.data(),
                                                  &Size, &Progress);
}

EFI_STATUS HiiWriteBrowserData(const EFI_GUID& VariableGuid, ZStringView VariableName, ByteSpan Block,
                               std::optional<std::u16string_view> RequestElement) {
  const String Request = TRY(RequestElement ? String::Join({PlaceholderHeader, *RequestElement})
                                            : HiiWholeBlockRequest(PlaceholderHeader, Block.size()));
  String Response = TRY(HiiBlockToConfigResponse(Request, Block));
  Response.Erase(0, PlaceholderHeader.size() + 1);
  return CallFormBrowserCallback(VariableGuid, VariableName, std::move(Response));
}
