#include "base/event.h"
#include "base/protocol.h"
#include "core_fixture.h"
#include "hii/package_view.h"
#include "hii/packages.h"
#include "hii/string_package.h"
#include "uefi/loaded_image.h"

namespace {

class HelpPageTest : public CoreTest {};

TEST_F(HelpPageTest, CollectsSectionsOfACommandsOwnPage) {
  sHelp =
      ".TH other 0 \"x\"\r\n.SH NAME\r\nwrong\r\n.TH w 0 \"words\"\r\n.SH NAME\r\nname\r\n\r\n# note\r\n"
      ".SH SYNOPSIS more\r\n  usage\r\n.TH next 0 \"x\"\r\n.SH NAME\r\nwrong\r\n";
  ExpectCases({
      {"s help w", "name\n  usage\n"},
      {"s help w SYNOPSIS,NAME", "name\n  usage\n"},
      {"s help w NAME", "name\n"},
      {"s help w NAM,XNAME,name", "", SHELL_NOT_FOUND},
      {"s help W", "", SHELL_NOT_FOUND},
  });
  sHelp = ".TH w 0 \"open";
  ExpectCases({{"s help w", "", SHELL_DEVICE_ERROR}});
}

TEST_F(HelpPageTest, ReadsAPageFromAFileWhoseFirstTitleNamesTheCommand) {
  Volume().Write("efi/tools/tool.man",
                 Ucs2File("intro\r\n  .TH\tTOOL 0 \"x\"\r\n.SH NAME\r\na\r\n\r\n#b\r\n.SH  SEE ALSO\r\nc"));
  Volume().Write("too.man", ".TH tool 0 \"x\"\n.TH too 0 \"x\"\n.SH NAME\nwrong\n");
  ExpectCases({
      {"s help tool", "a\n\nc\n"},
      {"s help fs0:\\efi\\tools\\tool.EFI \"SEE ALSO\"", "c\n"},
      {"s help too", "", SHELL_NOT_FOUND},
  });
}

namespace Msg {
MESSAGE_TABLE;
MESSAGE(Other, 2, u"no page");
MESSAGE(Page, 3, u".TH s 0 \"sample\"\r\n.SH NAME\r\nfrom the image\r\n");
}  // namespace Msg

// Gives the newest image a package list, as firmware does for one that has such a resource.
void AttachPackageList(EFI_EVENT, void* List) {
  EFI_HANDLE Image = Must(HandlesWith<EFI_LOADED_IMAGE_PROTOCOL>()).back();
  if (!HasProtocol<EFI_SHELL_PARAMETERS_PROTOCOL>(Image)) {
    Ignore(gBS->InstallProtocolInterface(&Image, &EFI_HII_PACKAGE_LIST_PROTOCOL_GUID, EFI_NATIVE_INTERFACE,
                                         List));
  }
}

TEST_F(HelpPageTest, LooksAmongTheStringsOfTheImageLast) {
  EXPECT_NE(Run("s help s").LastError, SHELL_SUCCESS);
  EXPECT_OK(EndShell());

  ASSERT_OK(HiiServicesConstructor(gImageHandle, gST));
  constexpr auto Strings = StringPackages<EnglishOnly, Msg::Table>();
  const HiiPackageList Published = Must(HiiPublishPackages(EnvironmentGuid, nullptr, {Strings}));
  Buffer List = Must(HiiExportPackageList(Published.Handle()));
  const Event Loaded = Must(Event::Create(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, AttachPackageList, List.data()));
  void* Registration = nullptr;
  ASSERT_OK(gBS->RegisterProtocolNotify(&EFI_LOADED_IMAGE_PROTOCOL::Guid, Loaded.Handle(), &Registration));
  ExpectCases({{"s help s", "from the image\n"}, {"s help s USAGE", "", SHELL_NOT_FOUND}});
  AllowLeaks();  // the lists that were attached
}

}  // namespace
