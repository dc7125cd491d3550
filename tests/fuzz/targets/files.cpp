// The files that commands load.
#include "base/text_view.h"
#include "fuzz/shell_trial.h"
#include "host/core/tables.h"

namespace {

// A record of dmpstore's file: the sizes of its name and its data, its name, GUID, attributes and data, and
// the CRC of all that.
constexpr UINTN RecordHeadSize = 2 * sizeof(UINT32);
constexpr UINTN RecordFixedSize = RecordHeadSize + sizeof(EFI_GUID) + sizeof(UINT32);

// The size of the record that File begins with, its CRC included, if the whole record is there.
std::optional<UINT64> RecordSizeAt(ByteSpan File) {
  if (File.size() < RecordFixedSize) {
    return std::nullopt;
  }
  const auto [NameSize, DataSize] = LoadUnaligned<std::array<UINT32, 2>>(File.data());
  const UINT64 Size = RecordFixedSize + UINT64{NameSize} + DataSize + sizeof(UINT32);
  return Size <= File.size() ? std::optional(Size) : std::nullopt;
}

// A record as the parts that a mutation changes one at a time. It is made again with the sizes and the CRC
// that they then have.
struct RecordParts {
  enum { Name, Guid, Attributes, Data, Count };
  std::array<Bytes, Count> Parts;
};

struct DmpstoreFileShape {
  // The whole records that the file begins with, and what follows them.
  struct Parts {
    std::vector<RecordParts> Records;
    ByteSpan After;
  };

  // Nothing for a file that does not begin with a whole record.
  static std::optional<Parts> Split(ByteSpan File) {
    Parts Made;
    while (const std::optional<UINT64> Size = RecordSizeAt(File)) {
      const auto [NameSize, DataSize] = LoadUnaligned<std::array<UINT32, 2>>(File.data());
      ByteSpan Rest = File.subspan(RecordHeadSize);
      const auto Take = [&Rest](UINTN PartSize) {
        Bytes Part(Rest.begin(), Rest.begin() + static_cast<std::ptrdiff_t>(PartSize));
        Rest = Rest.subspan(PartSize);
        return Part;
      };
      Made.Records.push_back(
          {{Take(NameSize), Take(sizeof(EFI_GUID)), Take(sizeof(UINT32)), Take(DataSize)}});
      File = File.subspan(*Size);
    }
    Made.After = File;
    return Made.Records.empty() ? std::nullopt : std::optional(std::move(Made));
  }

  static void MutateOnePart(Parts& File, ShapedMutation& Mutation) {
    const std::size_t Chosen = Mutation.Pick(File.Records.size() * RecordParts::Count);
    const auto Part = Chosen % RecordParts::Count;
    Bytes& Mutated = File.Records[Chosen / RecordParts::Count].Parts[Part];
    const bool MayGrow = Part == RecordParts::Name || Part == RecordParts::Data;
    Mutated = Mutation.Mutated(Mutated, MayGrow ? SIZE_MAX : 0);
    if (Part == RecordParts::Name) {
      // A name ends at its first null character, which is then its terminator.
      Mutated.resize(PackedText::In(Mutated).Bytes().size());
      Mutated.insert(Mutated.end(), sizeof(CHAR16), 0);
    }
  }

  static Bytes Join(const Parts& File) {
    Bytes Made;
    for (const RecordParts& Record : File.Records) {
      const UINTN Start = Made.size();
      Append(Made, std::array{static_cast<UINT32>(Record.Parts[RecordParts::Name].size()),
                              static_cast<UINT32>(Record.Parts[RecordParts::Data].size())});
      for (const Bytes& Part : Record.Parts) {
        Append(Made, Part);
      }
      Append(Made, host::Crc32(std::as_bytes(std::span(Made).subspan(Start))));
    }
    Append(Made, File.After);
    return Made;
  }

  // Every record that is whole gets its right CRC.
  static void Agree(MutableByteSpan File) {
    while (const std::optional<UINT64> Size = RecordSizeAt(File)) {
      const UINT64 Summed = *Size - sizeof(UINT32);
      StoreUnaligned(&File[Summed], host::Crc32(std::as_bytes(File.first(Summed))));
      File = File.subspan(*Size);
    }
  }
};

// What it loads may be the shell's own variables and aliases, so those are used afterwards. Then the file is
// read once more for a name that its variables are unlikely to have, so that nothing more is set: the
// parser's comparisons are then the last of the input's, and not lost under those of the printing that
// follows the first load, which fill the slots of libFuzzer's table that the commonest attributes give.
struct DmpstoreFile : ShellTrial {
  void Prepare() { StartAtPrompt(); }

  void Feed(ByteSpan Input) {
    Volume().Write("input", AsChars(Input));
    RunFile(
        "fs0:\ndmpstore -all -l input\ndmpstore -all -s copy\ndmpstore -all -sfo\nset\nalias\n"
        "dmpstore Unmatched -l input\nexit\n");
    Dismiss("{Enter}{Esc}exit{Enter}");
  }
};

struct DrvcfgFile : ShellTrial {
  void Prepare() {
    AddSampleBus();
    StartAtPrompt();
  }

  void Feed(ByteSpan Input) {
    Volume().Write("input", AsChars(Input));
    RunFile("drvcfg -i fs0:\\input\ndrvcfg\nexit\n");
    Dismiss("{Enter}{Esc}exit{Enter}");
  }
};

struct OptionRom : RepeatingTrial {
  // A compressed image may claim any size, and a run would go into clearing a gigabyte for it.
  OptionRom() {
    constexpr UINTN LargestBlock = 4 << 20;
    static const auto Allocate = gBS->AllocatePool;
    gBS->AllocatePool = [](EFI_MEMORY_TYPE Type, UINTN Size, void** Block) {
      return Size > LargestBlock ? EFI_OUT_OF_RESOURCES : Allocate(Type, Size, Block);
    };
  }

  void Feed(ByteSpan Input) {
    Volume().Write("input", AsChars(Input));
    Repeat("loadpcirom -nc input");
  }
};

}  // namespace

Feeder FuzzDmpstoreFile() { return OnCopiesOfOneMachine<DmpstoreFile>(); }
Feeder FuzzDrvcfgFile() { return OnCopiesOfOneMachine<DrvcfgFile>(); }
Feeder FuzzOptionRom() { return OnOneMachine<OptionRom>(); }

std::size_t MutateDmpstoreFile(std::span<UINT8> Room, std::size_t Size, unsigned Seed,
                               const ByteMutation& Mutate) {
  return MutateByParts<DmpstoreFileShape>(Room, Size, Seed, Mutate);
}
