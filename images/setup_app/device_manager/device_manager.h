// The menu that leads to the drivers' own pages. Those of network devices are gathered by address.
#pragma once

#include "setup_app/common/form_set_links.h"
#include "setup_app/common/menu.h"

namespace setup {

class DeviceManager : public Menu {
public:
  static constexpr UINT32 ExpectedSignature = Signature32("DMCB");

  DeviceManager();

  // The main page lists the drivers that are there now, and is never built again.
  EFI_STATUS DeviceManagerConstructor();

  EFI_STATUS Callback(const QuestionEvent& Event);

private:
  EFI_STATUS BuildMainPage(HII_OPCODE_BUFFER& Body);
  EFI_STATUS BuildNetworkListPage(HII_OPCODE_BUFFER& Body);
  EFI_STATUS BuildNetworkDevicePage(HII_OPCODE_BUFFER& Body, const String& Address);

  PageStrings mMainStrings;
  PageStrings mListStrings;
  PageStrings mDeviceStrings;
  String mDeviceTitle;  // as it was published, without an address
  Vector<String> mMacDeviceList;
};

}  // namespace setup
