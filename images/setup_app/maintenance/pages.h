// The statements of the boot maintenance pages that are built at run time.
#pragma once

#include "setup_app/common/page_strings.h"
#include "setup_app/maintenance/console_menus.h"
#include "setup_app/maintenance/forms.h"
#include "setup_app/maintenance/option_menu.h"

namespace setup {

class PageBuilder {
public:
  // Some pages prepare their fields as they are built.
  PageBuilder(HII_OPCODE_BUFFER& Body, PageStrings& Strings, BMM_VARSTORE_DATA& Data)
      : mBody(Body), mStrings(Strings), mData(Data) {}

  // DriverLinks are the gotos to other form sets.
  EFI_STATUS BmmBuildMainPageBody(const HII_OPCODE_BUFFER& DriverLinks, const OptionMenu& BootOptions,
                                  UINT32 StoredBootNext);

  EFI_STATUS BmmBuildDeletePage(const OptionMenu& Options);
  EFI_STATUS BmmBuildOrderPage(const OptionMenu& Options);
  EFI_STATUS BmmShowChosenFile(DevicePathView File);

  EFI_STATUS BmmBuildConsolePage(const ConsoleMenu& Console);
  EFI_STATUS BmmBuildTextModePage();
  EFI_STATUS BmmBuildTerminalListPage(std::span<const BMM_TERMINAL_INFO> Ports);
  EFI_STATUS BmmBuildComPage(UINTN Terminal);

  EFI_STATUS BmmBuildHandleListPage(std::span<const DevicePath> Devices);
  EFI_STATUS BmmBuildHandleOptionPage(DevicePathView Device);

private:
  Result<StringId> AddPathText(DevicePathView Path);
  EFI_STATUS BmmAppendBootNextOneOf(const OptionMenu& BootOptions, UINT32 StoredBootNext);
  void BmmAppendTimeoutNumeric();
  void AppendLink(EFI_FORM_ID Target, StringId Prompt, StringId Help);
  void AppendDiscard();
  EFI_STATUS BmmUpdatePageEnd();

  HII_OPCODE_BUFFER& mBody;
  PageStrings& mStrings;
  BMM_VARSTORE_DATA& mData;
};

}  // namespace setup
