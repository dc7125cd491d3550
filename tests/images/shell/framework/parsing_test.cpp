// Options, numbers and texts: the parts of the framework that need no shell.
#include "shell/commands/file/paths.h"
#include "shell/framework/number.h"
#include "shell/framework/options.h"
#include "shell/framework/text.h"
#include "support/machine_test.h"

namespace shell {
namespace {

class ParsingTest : public MachineTest {};

// One switch for each way of taking a value that the cases below use. Parse reports them in the
// order of this table and not as typed, so "-rest a b c -r d" gives "-r;" first.
constexpr COMMAND_SWITCH Switches[] = {{u"-r"},
                                       {u"-a", ArgSwitchPrefix},
                                       {u"-v", ArgSwitchValue},
                                       {u"-two", ArgSwitchTwoValues},
                                       {u"-rest", ArgSwitchRest},
                                       {u"-t", ArgSwitchTime}};

// The switches as "-v=value", then each argument in brackets; or the word that was refused.
std::u16string Parse(std::vector<const CHAR16*> Words, bool AllowNumbers) {
  // The parser takes the first word for the command's own name: it turns up neither as a switch
  // nor as an argument in the results.
  Words.insert(Words.begin(), u"command");
  ParsedArguments Parsed;
  if (Parsed.ShellLibParseArgs(Words, Switches, {.AlwaysAllowNumbers = AllowNumbers}) ==
      EFI_VOLUME_CORRUPTED) {
    return u"refused " + std::u16string(Parsed.Rejected());
  }
  std::u16string Text;
  for (const COMMAND_SWITCH& Switch : Switches) {
    // Has and Value are asked separately, since a switch can be present without a value. "-v"
    // followed by "-r" gives "-v;", while "-v" followed by an empty word gives "-v=;".
    if (const auto Value = Parsed.Value(Switch.Name); Parsed.Has(Switch.Name)) {
      Text += Switch.Name + (Value ? u"=" + std::u16string(*Value) : u"") + u";";
    }
  }
  for (const ZStringView Argument : Parsed.Arguments()) {
    Text += u"[" + std::u16string(Argument) + u"]";
  }
  return Text;
}

// In the first case "-b" and "-?" are neither refused nor reported, though the table lacks them,
// but "-B" is refused. A repeated switch keeps its last value. A caret before a dash makes the
// word an argument and is dropped; before an "x" it stays.
TEST_F(ParsingTest, SortsWordsIntoSwitchesValuesAndArguments) {
  const struct {
    std::vector<const CHAR16*> Words;
    std::u16string Expected;
    // Lets words such as "-5" pass as arguments. "-08:00" is no such number: even with this set,
    // "-v" does not accept it as its value, and just the time switch does.
    bool AllowNumbers = false;
  } Cases[] = {
      {{u"-R", u"-Ahs", u"fs0:", u"", nullptr, u"-b", u"-?"}, u"-r;-a=hs;[fs0:][]"},
      {{u"-a"}, u"-a=;"},
      {{u"-B"}, u"refused -B"},
      {{u"x", u"/y"}, u"refused /y"},
      {{u"-5"}, u"refused -5"},
      {{u"-5", u"+0x1F", u"-"}, u"[-5][+0x1F][-]", true},
      {{u"^-5", u"^x", u"^"}, u"[-5][^x][^]"},
      {{u"-v", u"1", u"-v", u"2", u"3"}, u"-v=2;[3]"},
      {{u"-v", u"-r", u"x"}, u"-r;-v;[x]"},
      {{u"-v", u""}, u"-v=;"},
      {{u"-two", u"a", u"b", u"c"}, u"-two=a b;[c]"},
      {{u"-rest", u"a", u"b", u"c", u"-r", u"d"}, u"-r;-rest=a b c;[d]"},
      {{u"-t", u"-08:00"}, u"-t=-08:00;", true},
      {{u"-t", u"-08:00"}, u"refused -08:00"},
      {{u"-v", u"-08:00"}, u"refused -08:00", true},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(Parse(Case.Words, Case.AllowNumbers), Case.Expected);
  }
}

// A leading zero does not change the base, so "010" is 10, while hex letters do without a prefix,
// so "abc" is 0xABC. Leading zeros do not count towards overflow: the limit is the value, and 2^64
// is the first to fail.
TEST_F(ParsingTest, ConvertsNumbersAsUsersTypeThem) {
  const Result<UINT64> Invalid = Failure(EFI_INVALID_PARAMETER);
  const Result<UINT64> TooLarge = Failure(EFI_DEVICE_ERROR);
  const struct {
    std::u16string Text;
    Result<UINT64> Expected;
    NumberRules Rules;
  } Cases[] = {
      {u"10", 10},
      {u"010", 10},
      {u"10", 16, {.ForceHex = true}},
      {u"0X10", 16},
      {u"00x10", 16},
      {u"abc", 0xABC},
      {u"0x", 0},
      {u"-5", 0},
      {u"", Invalid},
      {u"x1", Invalid},
      {u"12G", Invalid},
      {u"12:30", Invalid, {.TimeNumbers = true}},
      {u"1 2", Invalid},
      {u" 12 z", 12, {.StopAtSpace = true}},
      {u"0x0 5", 0, {.StopAtSpace = true}},
      {u"18446744073709551615", UINT64_MAX},
      {u"18446744073709551616", TooLarge},
      {u"0x000FFFFFFFFFFFFFFFF", UINT64_MAX},
      {u"0x10000000000000000", TooLarge},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(ShellLibTextToUint64(Case.Text, Case.Rules), Case.Expected)
        << testing::PrintToString(Case.Text);
  }
  // Unlike the default rules above, this call stops at a space, so "ff 1" is 0xFF, and bad text
  // gives a marker value instead of a status.
  EXPECT_EQ(ShellLibTextToUintn(u"ff 1"), 255U);
  EXPECT_EQ(ShellLibTextToUintn(u"zz"), NotANumber);
  EXPECT_EQ(ShellLibHexTextToUintn(u"10"), 16U);
}

TEST_F(ParsingTest, ReplacesAndUnquotes) {
  EXPECT_EQ(Must(ShellLibCopyReplacing(u"a b", u"b", u"x y", {.ParameterReplacing = true})), u"a \"x y\"");
  // The "b" behind the caret stays: "b", "^b", "b" become "bb", "^b", "bb".
  EXPECT_EQ(Must(ShellLibCopyReplacing(u"b^bb", u"b", u"bb", {.SkipPreCaret = true})), u"bb^bbb");
  EXPECT_EQ(Must(ShellLibCopyReplacing(u"aaa", u"aa", u"-")), u"-a");
  EXPECT_EQ(Must(ShellLibCopyWithoutQuotes(u"\"a\"\"b\"")), u"ab");
  EXPECT_EQ(Must(file::StripQuotes(u"\"a\"\"b\"")), u"a\"b");

  EXPECT_EQ(file::FindCaseInsensitiveMismatch(u"_L", u"_local", 2), std::nullopt);
  // Six characters agree, so the mismatch is at index 6, where "s" meets the end of the shorter
  // text.
  EXPECT_EQ(file::FindCaseInsensitiveMismatch(u"_locals", u"_local", 7), 6U);
}

}  // namespace
}  // namespace shell
