// Every input meets the process as the first one did, and a copy's failure is its run's.
#include "fuzz/copied_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <thread>

#include "host/temporary_folder.h"

namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& File) {
  std::ifstream Stream(File, std::ios::binary);
  return {std::istreambuf_iterator<char>(Stream), {}};
}

TEST(CopiedRunsTest, NothingThatAnInputChangesReachesTheNext) {
  const host::TemporaryFolder Folder;
  const fs::path Kept = Folder.Folder() / "kept";
  std::ofstream(Kept) << "as it was";
  fs::create_directory(Folder.Folder() / "dir");
  std::ofstream(Folder.Folder() / "dir" / "inner") << "inside";
  fs::permissions(Kept, fs::perms::owner_read);
  const fs::file_time_type Written = fs::last_write_time(Kept);
  int Runs = 0;

  CopiedRuns Copies([&](ByteSpan Input) {
    EXPECT_EQ(Runs++, 0);
    EXPECT_EQ(Contents(Kept), "as it was");
    EXPECT_EQ(fs::last_write_time(Kept), Written);
    EXPECT_EQ(fs::status(Kept).permissions(), fs::perms::owner_read);
    EXPECT_EQ(Contents(Folder.Folder() / "dir" / "inner"), "inside");
    EXPECT_FALSE(fs::exists(Folder.Folder() / "new"));
    fs::permissions(Kept, fs::perms::owner_all);
    std::ofstream(Kept) << "changed";
    std::ofstream(Folder.Folder() / "new") << Input.size();
    fs::remove_all(Folder.Folder() / "dir");
  });
  for (const UINTN Size : {0, 1, 2}) {
    const std::array<UINT8, 2> Bytes{};
    EXPECT_TRUE(Copies.Run(ByteSpan(Bytes).first(Size)));
  }
  EXPECT_EQ(Runs, 0);
  EXPECT_EQ(Contents(Kept), "as it was");
  EXPECT_EQ(Contents(Folder.Folder() / "dir" / "inner"), "inside");
  EXPECT_FALSE(fs::exists(Folder.Folder() / "new"));
}

TEST(CopiedRunsTest, ACopyThatFailsFailsItsRunAndNoOther) {
  enum Way : UINT8 { Passes, FailsATest, Aborts, Throws };
  CopiedRuns Copies([](ByteSpan Input) {
    switch (Input.front()) {
      case FailsATest: ADD_FAILURE() << "expected, in a copy"; break;
      case Aborts: std::abort();
      case Throws: throw std::runtime_error("expected, in a copy");
    }
  });
  for (const UINT8 Way : {FailsATest, Passes, Aborts, Passes, Throws, Passes}) {
    const std::array Input{Way};
    EXPECT_EQ(Copies.Run(Input), Way == Passes) << int{Way};
  }
}

// Named, so that the stack shows it.
[[gnu::noinline]] void HangsInItsCopy() {
  for (;;) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
}

TEST(CopiedRunsTest, AHangingCopyShowsWhereItHangs) {
  CopiedRuns::ShowHangs({{.After = std::chrono::milliseconds(200), .Grace = {}}});
  testing::internal::CaptureStderr();
  {
    CopiedRuns Copies([](ByteSpan Input) {
      if (Input.empty()) {
        HangsInItsCopy();
      }
    });
    EXPECT_FALSE(Copies.Run({}));
    // Without a limit, so that a busy computer cannot make a hang of it.
    CopiedRuns::ShowHangs(std::nullopt);
    EXPECT_TRUE(Copies.Run(std::array<UINT8, 1>{}));
  }
  const std::string Said = testing::internal::GetCapturedStderr();
  EXPECT_THAT(Said, testing::HasSubstr("the input has run for 0.2 s in its copy of the machine"));
  EXPECT_THAT(Said, testing::HasSubstr("HangsInItsCopy"));
  EXPECT_THAT(Said, testing::HasSubstr("the input hung in its copy of the machine"));
}

}  // namespace
