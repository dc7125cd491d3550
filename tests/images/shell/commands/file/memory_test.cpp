// The commands of levels 2 and 3 when memory runs out.
#include "file_fixture.h"
#include "support/memory_sweep.h"

namespace {

using LackOfMemoryTest = FileCommandTest;

TEST_F(LackOfMemoryTest, NoCommandSucceedsWithLessOutput) {
  Run("cd d\nls -sfo > \\records");
  for (const char* Line :
       {"ls -r", "ls -sfo e", "map -v", "vol", "attrib", "type x", "touch x", "cd .", "alias dir",
        "date -sfo", "timezone -f", "parse \\records FileInfo 2", "help cls -usage", "ver"}) {
    MemorySweep().Run(*this, Line);
  }
}

// Without the current directory, a relative name must not be taken from the root.
TEST_F(LackOfMemoryTest, OnlyTheNamedFilesChange) {
  const Files Before{{"x", "outer"}, {"d/", ""}, {"d/x", "X"}};
  const std::pair<const char*, Files> Cases[] = {
      {"rm x", {}},
      {"mv x y", {{"d/y", "X"}}},
      {"cp x y", {{"d/x", "X"}, {"d/y", "X"}}},
      {"mkdir y", {{"d/x", "X"}, {"d/y/", ""}}},
  };
  Fill(Volume(), Before);
  Run("cd d");
  for (auto [Line, After] : Cases) {
    After.insert({{"x", "outer"}, {"d/", ""}});
    const auto Check = [&](bool Succeeded) {
      EXPECT_THAT(Volume().Snapshot(), testing::AnyOf(After, Succeeded ? After : Before));
    };
    MemorySweep{[&] { Fill(Volume(), Before); }, Check}.Run(*this, Line);
  }
}

}  // namespace
