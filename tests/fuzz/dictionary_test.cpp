// The targets that type commands know every command by name, so that their inputs reach each one.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "support/shell_fixture.h"

namespace {

using testing::IsEmpty;

// The words of a dictionary's entries, which are quoted and escaped: "\x0Afor %a in " holds "for", "a", "in".
std::set<std::string> WordsOf(const std::string& Name) {
  std::ifstream File(std::filesystem::path(INPUT_FOLDER).parent_path() / "dictionaries" / Name);
  EXPECT_TRUE(File) << Name;
  const std::string Entries(std::istreambuf_iterator<char>(File), {});
  const std::string Plain = std::regex_replace(Entries, std::regex(R"(\\x[0-9A-Fa-f]{2})"), " ");
  const std::regex Word("[a-z0-9]+");
  std::set<std::string> Words;
  for (std::sregex_iterator Found(Plain.begin(), Plain.end(), Word); Found != std::sregex_iterator();
       ++Found) {
    Words.insert(Found->str());
  }
  return Words;
}

class FuzzDictionaryTest : public ShellTest {
protected:
  // As help lists them.
  std::vector<std::string> Commands() {
    const std::string Listing = Output("help");
    std::vector<std::string> Names;
    const std::regex Line(R"((?:^|\n)(\S+) +- )");
    for (std::sregex_iterator Found(Listing.begin(), Listing.end(), Line); Found != std::sregex_iterator();
         ++Found) {
      Names.push_back((*Found)[1]);
    }
    EXPECT_THAT(Names, testing::Contains("echo")) << Listing;
    return Names;
  }
};

TEST_F(FuzzDictionaryTest, NameEveryCommand) {
  // Commands that reach any address, and the editors, which have targets of their own, are left out.
  const std::set<std::string> LeftOut{"dmem", "edit", "hexedit", "memmap", "mm"};
  // Only a script runs these, so only the script's dictionary needs them.
  const std::set<std::string> ScriptOnly{"else", "endfor", "endif", "for", "goto", "if", "shift"};
  const std::vector<std::string> All = Commands();
  for (const std::string Dictionary : {"command_line", "script"}) {
    const std::set<std::string> Words = WordsOf(Dictionary);
    std::vector<std::string> Lacking;
    for (const std::string& Name : All) {
      if (!Words.contains(Name) && !LeftOut.contains(Name) &&
          (Dictionary == "script" || !ScriptOnly.contains(Name))) {
        Lacking.push_back(Name);
      }
    }
    EXPECT_THAT(Lacking, IsEmpty()) << "commands that tests/fuzz/dictionaries/" << Dictionary << " lacks";
  }
}

}  // namespace
