// The files that commands load.
#include "base/crc32.h"
#include "fuzz/shell_trial.h"

namespace {

// Gives every record that is whole its right CRC.
Bytes WithRecordSums(ByteSpan Input) {
  constexpr UINT64 FixedSize = 2 * sizeof(UINT32) + sizeof(EFI_GUID) + sizeof(UINT32);
  Bytes File(Input.begin(), Input.end());
  for (MutableByteSpan Rest = File; Rest.size() >= FixedSize;) {
    const auto [NameSize, DataSize] = LoadUnaligned<std::array<UINT32, 2>>(Rest.data());
    const UINT64 Summed = FixedSize + NameSize + DataSize;
    if (Summed + sizeof(UINT32) > Rest.size()) {
      break;
    }
    StoreUnaligned(&Rest[Summed], Must(Crc32Of(Rest.first(Summed))));
    Rest = Rest.subspan(Summed + sizeof(UINT32));
  }
  return File;
}

// What it loads may be the shell's own variables and aliases, so those are used afterwards.
struct DmpstoreFile : ShellTrial {
  void Prepare() { StartAtPrompt(); }

  void Feed(ByteSpan Input) {
    Volume().Write("input", AsChars(WithRecordSums(Input)));
    RunFile("fs0:\ndmpstore -all -l input\ndmpstore -all -s copy\ndmpstore -all -sfo\nset\nalias\n");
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
    RunFile("drvcfg -i fs0:\\input\ndrvcfg\n");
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
