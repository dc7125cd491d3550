// The targets' own mutations keep the lengths and sums of their inputs, and leave some as bytes made them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>

#include "base/byte_reader.h"
#include "fuzz/targets.h"
#include "host/core/tables.h"
#include "uefi/device_path.h"
#include "uefi/load_option.h"

namespace {

using Bytes = std::vector<UINT8>;

// Whether each length in an option tells where the next part begins: a terminated description, a path list
// within the option, and nodes that fill the list exactly.
bool LengthsAgree(ByteSpan Option) {
  ByteReader Reader(Option);
  const Result<EFI_LOAD_OPTION> Head = Reader.Read<EFI_LOAD_OPTION>();
  if (!Head || !Reader.ReadString16()) {
    return false;
  }
  const Result<ByteSpan> List = Reader.Take(Head->FilePathListLength);
  if (!List) {
    return false;
  }
  for (ByteReader Nodes(*List); !Nodes.AtEnd();) {
    const Result<EFI_DEVICE_PATH_PROTOCOL> Node = Nodes.Peek<EFI_DEVICE_PATH_PROTOCOL>();
    if (!Node || Node->Length < sizeof(*Node) || Nodes.Skip(Node->Length) != EFI_SUCCESS) {
      return false;
    }
  }
  return true;
}

// Whether the file is whole records, each with its right CRC.
bool SumsAgree(ByteSpan File) {
  for (ByteReader Reader(File); !Reader.AtEnd();) {
    const Result<std::array<UINT32, 2>> Sizes = Reader.Peek<std::array<UINT32, 2>>();
    const Result<ByteSpan> Record =
        Sizes ? Reader.Take(8 + UINT64{(*Sizes)[0]} + (*Sizes)[1] + sizeof(EFI_GUID) + sizeof(UINT32))
              : Failure(EFI_INVALID_PARAMETER);
    const Result<UINT32> Sum = Record ? Reader.Read<UINT32>() : Failure(EFI_INVALID_PARAMETER);
    if (!Sum || *Sum != host::Crc32(std::as_bytes(*Record))) {
      return false;
    }
  }
  return true;
}

// For each target that mutates its inputs itself: what its mutation keeps.
const std::map<std::string_view, bool (*)(ByteSpan)> WhatIsKept{
    {"load_option", LengthsAgree},
    {"dmpstore_file", SumsAgree},
};

// Stands for libFuzzer's mutation: it overwrites, inserts or erases one byte, at random.
class ByteChange {
public:
  std::size_t operator()(UINT8* Data, std::size_t Size, std::size_t MaxSize) {
    const std::size_t At = Pick(Size + 1);
    const std::size_t Kind = Pick(3);
    if (Kind == 0 && Size < MaxSize) {
      std::copy_backward(Data + At, Data + Size, Data + Size + 1);
      Data[At] = static_cast<UINT8>(Pick(256));
      return Size + 1;
    }
    if (Kind == 1 && At < Size) {
      std::copy(Data + At + 1, Data + Size, Data + At);
      return Size - 1;
    }
    if (At < Size) {
      Data[At] = static_cast<UINT8>(Pick(256));
    }
    return Size;
  }

private:
  std::size_t Pick(std::size_t Count) {
    return std::uniform_int_distribution<std::size_t>(0, Count - 1)(mRandom);
  }

  std::minstd_rand mRandom{7};
};

std::vector<Bytes> SeedsOf(std::string_view Target) {
  std::vector<std::filesystem::path> Files(
      std::filesystem::directory_iterator(std::filesystem::path(INPUT_FOLDER) / Target), {});
  std::ranges::sort(Files);
  std::vector<Bytes> Seeds;
  for (const std::filesystem::path& Name : Files) {
    std::ifstream File(Name, std::ios::binary);
    Seeds.emplace_back(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
  }
  return Seeds;
}

// Of many inputs that grow from the seeds, each made from one before it that agreed, the share that agrees.
double ShareAgreeing(const FuzzTarget& Target, Mutator* Mutate, bool (*Agrees)(ByteSpan)) {
  constexpr std::size_t Room = 512;
  constexpr unsigned Runs = 4000;
  ByteChange Change;
  const ByteMutation ChangeOneByte = std::ref(Change);
  std::vector<Bytes> Inputs = SeedsOf(Target.Name);
  unsigned Agreeing = 0;
  for (unsigned Run = 0; Run < Runs; ++Run) {
    Bytes Input = Inputs[(Run * 7919) % Inputs.size()];
    const std::size_t Size = Input.size();
    Input.resize(Room);
    Input.resize(Mutate != nullptr ? Mutate(Input, Size, Run, ChangeOneByte)
                                   : ChangeOneByte(Input.data(), Size, Room));
    EXPECT_LE(Input.size(), Room);
    if (Agrees(Input)) {
      ++Agreeing;
      Inputs.push_back(std::move(Input));
    }
  }
  return double(Agreeing) / Runs;
}

class MutationTest : public testing::TestWithParam<FuzzTarget> {};

TEST_P(MutationTest, KeepsWhatAByteWiseMutationBreaks) {
  const FuzzTarget& Target = GetParam();
  ASSERT_TRUE(WhatIsKept.contains(Target.Name)) << "say what the mutation of " << Target.Name << " keeps";
  const auto Agrees = WhatIsKept.at(Target.Name);
  for (const Bytes& Seed : SeedsOf(Target.Name)) {
    EXPECT_TRUE(Agrees(Seed));
  }
  // Some are left as a byte-wise mutation made them, so that the checks themselves are searched.
  const double Kept = ShareAgreeing(Target, Target.Mutate, Agrees);
  EXPECT_GT(Kept, 0.6);
  EXPECT_LT(Kept, 0.98);
  EXPECT_LT(ShareAgreeing(Target, nullptr, Agrees), Kept / 2);
}

TEST_P(MutationTest, ChangesOnePartAlone) {
  const FuzzTarget& Target = GetParam();
  ByteChange Change;
  const ByteMutation ChangeOneByte = std::ref(Change);
  // The attributes come before the sizes of the rest in an option, after the name and GUID in a record.
  const Bytes Seed = SeedsOf(Target.Name).front();
  bool HasChangedOnlyTheAttributes = false;
  for (unsigned Run = 0; Run < 1000 && !HasChangedOnlyTheAttributes; ++Run) {
    Bytes Input = Seed;
    Input.resize(Seed.size() + 64);
    Input.resize(Target.Mutate(Input, Seed.size(), Run, ChangeOneByte));
    HasChangedOnlyTheAttributes = Input.size() == Seed.size() && Input != Seed && [&] {
      Bytes Same = Input;
      const auto Restore = [&](std::size_t At) { std::copy_n(&Seed[At], sizeof(UINT32), &Same[At]); };
      if (Target.Name == "load_option") {
        Restore(0);
      } else {
        const auto [NameSize, DataSize] = LoadUnaligned<std::array<UINT32, 2>>(Seed.data());
        const std::size_t Attributes = 8 + NameSize + sizeof(EFI_GUID);
        Restore(Attributes);
        Restore(Attributes + sizeof(UINT32) + DataSize);  // the record's CRC
      }
      return Same == Seed;
    }();
  }
  EXPECT_TRUE(HasChangedOnlyTheAttributes);
}

TEST_P(MutationTest, DependsOnTheSeedAlone) {
  const FuzzTarget& Target = GetParam();
  const Bytes Seed = SeedsOf(Target.Name).front();
  std::set<Bytes> Made;
  for (const unsigned Run : {1U, 2U, 3U, 1U, 2U, 3U}) {
    ByteChange Change;  // the same changes each time
    Bytes Input = Seed;
    Input.resize(Seed.size() + 64);
    Input.resize(Target.Mutate(Input, Seed.size(), Run, std::ref(Change)));
    Made.insert(Input);
  }
  EXPECT_LE(Made.size(), 3U);
}

std::vector<FuzzTarget> Mutating() {
  std::vector<FuzzTarget> Targets;
  std::ranges::copy_if(FuzzTargets, std::back_inserter(Targets),
                       [](const FuzzTarget& Target) { return Target.Mutate != nullptr; });
  return Targets;
}

INSTANTIATE_TEST_SUITE_P(, MutationTest, testing::ValuesIn(Mutating()), testing::PrintToStringParamName());

}  // namespace
