#include "core_fixture.h"

namespace {

const std::string Refused = "Unable to redirect file.\nCommand Error Status: Invalid Parameter\n";

class RedirectionTest : public CoreTest {};

TEST_F(RedirectionTest, WritesAndAppendsToFilesOfBothWidths) {
  Volume().Write("wide", std::string(100, 'x'));
  EXPECT_EQ(Output("echo a > wide\necho b >> wide\necho c 1>> wide ignored\necho d >> new"), "");
  EXPECT_EQ(Output("echo a 1>a \"8 bit\"\necho b >>a \"8 bit\"\necho c 1>>a  \"8 bit\""), "");
  EXPECT_EQ(Volume().Read("wide"), Ucs2File("a\r\nb\r\nc\r\n"));
  EXPECT_EQ(Volume().Read("new"), Ucs2File("d\r\n"));
  EXPECT_EQ(Volume().Read("8 bit"), "a\r\nb\r\nc\r\n");
}

TEST_F(RedirectionTest, ReachesTheHandlesAndTheSystemTablesConsoles) {
  ExpectCases(
      {{"s both 2>a err", "out\nconout\n"}, {"s both 1> out", "err\nconerr\n"}, {"s both 2>> e >v o", ""}});
  EXPECT_EQ(Volume().Read("err"), "err\r\nconerr\r\n");
  EXPECT_EQ(Volume().Read("out"), Ucs2File("out\r\nconout\r\n"));
  EXPECT_EQ(Volume().Read("e"), Ucs2File("err\r\nconerr\r\n"));
  EXPECT_EQ(Env("o"), "out\r\nconout");
}

TEST_F(RedirectionTest, WritesAndAppendsToVariables) {
  ExpectCases({
      {"echo a >v v\necho b >>v %v\necho c 1>>v v\nw %v%", "[abc]\n"},
      {"echo d 1>v v\nw %v%", "[d]\n"},
      {"status 0 >v v\nw %v%", "\n"},
  });
}

TEST_F(RedirectionTest, ReadsFromFilesAndVariables) {
  Volume().Write("narrow", "abcd");
  Volume().Write("keys.nsh", "s keys 2\ns keys 9");
  PutEnv("v", "hi");
  ExpectCases({
      {"s dump < narrow", "61626364\n"},
      {"s dump <a narrow", "6100620063006400\n"},
      {"s dump <v v", "68006900\n"},
      {"keys.nsh <a narrow", "ab\ncd\n"},
  });
}

TEST_F(RedirectionTest, NulIsNoFileOnTheVolume) {
  Volume().Write("NULL", "mine");
  ExpectCases({{"s both > NULL 2>> nul", ""}, {"s both >>a null 2> NUL", ""}});
  EXPECT_EQ(Volume().Read("NULL"), "mine");
}

TEST_F(RedirectionTest, OutputThatDoesNotFitIsReported) {
  AddVolume({.Capacity = 4096});
  PutEnv("long", std::string(9000, 'x'));
  const std::string Full = "Error Status: Volume Full";
  ExpectCases({{"w %long% > fs1:\\a", "Command " + Full + "\n", SHELL_VOLUME_FULL}});
  ExpectScripts({{"w %long% >a fs1:\\a\nw %lasterror%", "Script " + Full + " (line number 1)\n[0xB]\n"}});
}

TEST_F(RedirectionTest, ARefusalRunsNothingAndLosesNothing) {
  Volume().Write("narrow", "abc");
  Volume().Write("wide", Ucs2File("abc"));
  Volume().MakeDirectory("dir");
  PutEnv("lasting", "kept", EFI_VARIABLE_BOOTSERVICE_ACCESS | EFI_VARIABLE_NON_VOLATILE);
  const auto Before = Volume().Snapshot();
  for (const char* Operators : {">> narrow", ">>a wide", "> dir", "> a 1> b", "> a 2> A", "> wide < wide",
                                "> NUL 2> NUL", ">v a 2>v A", "> a >v b", ">v lasting", ">v CWD", "<v unset",
                                "> \"\"", "> \"open", "> >o", "connect -r > a"}) {
    ExpectCases({{std::string("w ") + Operators, Refused}});
  }
  ExpectCases({
      {"w > a > b", "Redundant redirection specified.\nCommand Error Status: Not Found\n"},
      {"w > wide < missing", "Unable to redirect file.\nCommand Error Status: Not Found\n"},
      {"w >a.txt a> b >", "[>a.txt][a>][b][>]\n"},
  });
  EXPECT_EQ(Volume().Snapshot(), Before);
  EXPECT_EQ(Env("lasting"), "kept");
  EXPECT_EQ(Env("cwd"), "FS0:");
}

}  // namespace
