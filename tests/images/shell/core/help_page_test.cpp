#include "core_fixture.h"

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

TEST_F(HelpPageTest, AnImageWithoutAPageIsAFailureAndIsUnloaded) {
  EXPECT_NE(Run("s help s").LastError, SHELL_SUCCESS);
}

}  // namespace
