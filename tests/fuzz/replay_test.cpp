// The seeds, and every input that once showed a fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fuzz/copied_run.h"
#include "fuzz/targets.h"

namespace {

class FuzzReplayTest : public testing::TestWithParam<FuzzTarget> {};

// A copy of a machine that opened an image of its own would have taught libFuzzer nothing of it.
TEST_P(FuzzReplayTest, KeptInputsDoNoHarm) {
  const std::size_t Unseen = CopiedRuns::RunsThatOpenedObjects();
  const Feeder Feed = GetParam().MakeFeeder();
  Feed({});
  for (const auto& Entry :
       std::filesystem::directory_iterator(std::filesystem::path(INPUT_FOLDER) / GetParam().Name)) {
    SCOPED_TRACE(Entry.path());
    std::ifstream File(Entry.path(), std::ios::binary);
    EXPECT_NO_THROW(Feed(std::vector<UINT8>(std::istreambuf_iterator<char>(File), {})));
  }
  EXPECT_EQ(CopiedRuns::RunsThatOpenedObjects(), Unseen);
}

INSTANTIATE_TEST_SUITE_P(, FuzzReplayTest, testing::ValuesIn(FuzzTargets), testing::PrintToStringParamName());

}  // namespace
