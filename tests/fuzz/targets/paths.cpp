// Device paths, and the load options that hold them.
#include "base/byte_reader.h"
#include "boot/boot_fixture.h"
#include "boot/launch.h"
#include "boot/option_format.h"
#include "fuzz/trial.h"

namespace {

void ExpectWellFormed(const Result<DevicePath>& Path) {
  EXPECT_TRUE(!Path || DevicePathTotalSize(Path->Raw()) == Path->Bytes().size());
}

// A path need not read back as itself, since a file's name can look like any node.
void PrintAndReadBack(DevicePathView Path) {
  for (const bool IsShort : {false, true}) {
    const String Text = Must(DevicePathToText(Path, {.DisplayOnly = IsShort, .AllowShortcuts = IsShort}));
    ExpectWellFormed(DevicePathFromText(Text.View()));
  }
}

// The input is the variable Boot0001. It is listed and changed by bcfg, and booted. Then it is read once
// more, so that the comparisons of its parser are the last of the input's, and not lost under those of the
// launch, which fill the slots of libFuzzer's table that the commonest attributes give.
struct LoadOption : BootTest {
  void Prepare() {
    TemporaryVolume& Volume = AddVolume();
    Volume.Write("run.nsh", "bcfg boot dump -v\nbcfg boot -opt 0 ^\"data^\"\n");
    Volume.Write("efi/boot/bootaa64.efi", "no image");
    const EFI_HANDLE Stick = AddDisk("PciRoot(0)/Pci(1,0)/USB(1,0)", {.RemovableMedia = true});
    ShareFiles(Volume, Machine().Install(Stick, static_cast<EFI_USB_IO_PROTOCOL&>(mUsb)));
    Machine().Install(AddDevice("PciRoot(0)/Pci(2,0)/MAC(525400123456,1)/Uri()"),
                      static_cast<EFI_LOAD_FILE_PROTOCOL&>(mLoader));
    ForgetLeaks();
    Start("Shell", u"Shell.efi -nomap -noversion -nostartup", Volume.Handle());
  }

  void Feed(ByteSpan Input) {
    PutGlobal(u"Boot0001", ToBytes(Input));
    PutOrder({1});
    Type("fs0:\\run.nsh{Enter}exit{Enter}");
    Ignore(Finish());
    PutGlobal(u"Boot0001", ToBytes(Input));
    for (LOAD_OPTION_RECORD& Option : Must(EfiBootManagerCollectLoadOptions(LoadOptionTypeBoot))) {
      EfiBootManagerLaunchBootOption(Option);
    }
    Ignore(LoadOptionView::Parse(Input));
  }

  // Where no input came, the shell is still at its prompt.
  void TearDown() override {
    if (IsRunning()) {
      Type("exit{Enter}");
      Ignore(Finish());
    }
    BootTest::TearDown();
  }

private:
  FakeUsb mUsb{{u"Maker", u"Stick", u"1234"}};
  FakeLoader mLoader{Bytes(64)};
};

// An option as the parts that a mutation changes one at a time. Their lengths are not among them: the option
// is made again with the lengths of its path list and of each node as they then are.
struct LoadOptionShape {
  struct Parts {
    Bytes Attributes;
    Bytes Description;         // whole characters, without the terminator
    std::vector<Bytes> Nodes;  // the type and subtype of each, then what follows its length
    Bytes OptionalData;

    UINTN PathSize() const {
      UINTN Size = 0;
      for (const Bytes& Node : Nodes) {
        Size += Node.size() + sizeof(UINT16);
      }
      return Size;
    }
  };

  // Nothing for an option whose description is unterminated or whose nodes do not fill its path list.
  static std::optional<Parts> Split(ByteSpan Input) {
    const Result<LoadOptionParts> Option = LoadOptionParts::Split(Input);
    if (!Option) {
      return std::nullopt;
    }
    Parts Made{.Attributes = ToBytes(Option->Attributes),
               .Description = ToBytes(Option->Description.Bytes()),
               .OptionalData = ToBytes(Option->OptionalData)};
    for (ByteReader List(Option->FilePathList); !List.AtEnd();) {
      const Result<EFI_DEVICE_PATH_PROTOCOL> Head = List.Peek<EFI_DEVICE_PATH_PROTOCOL>();
      const Result<ByteSpan> Node =
          Head && Head->Length >= sizeof(*Head) ? List.Take(Head->Length) : Failure(EFI_INVALID_PARAMETER);
      if (!Node) {
        return std::nullopt;
      }
      Bytes& Kept =
          Made.Nodes.emplace_back(Node->begin(), Node->begin() + offsetof(EFI_DEVICE_PATH_PROTOCOL, Length));
      Kept.insert(Kept.end(), Node->begin() + sizeof(*Head), Node->end());
    }
    return Made;
  }

  // Each kind of part is as likely as another, so that a long path does not take most of the mutations from
  // the attributes, the description and the optional data.
  static void MutateOnePart(Parts& Option, ShapedMutation& Mutation) {
    enum : std::size_t { Attributes, Description, OptionalData, Path };
    const std::size_t Chosen = Mutation.Pick(Option.Nodes.empty() ? Path : Path + 1);
    if (Chosen == Attributes) {
      Option.Attributes = Mutation.Mutated(Option.Attributes, 0);
    } else if (Chosen == Description) {
      // The description ends at its first null character.
      Bytes Text = Mutation.Mutated(Option.Description, SIZE_MAX);
      Text.resize(PackedText::In(Text).Bytes().size());
      Option.Description = std::move(Text);
    } else if (Chosen == OptionalData) {
      Option.OptionalData = Mutation.Mutated(Option.OptionalData, SIZE_MAX);
    } else {
      // A node may grow only as far as the length of the path list can tell.
      Bytes& Node = Option.Nodes[Mutation.Pick(Option.Nodes.size())];
      Node = Mutation.Mutated(Node, UINT16_MAX - Option.PathSize());
      Node.resize(std::max(Node.size(), offsetof(EFI_DEVICE_PATH_PROTOCOL, Length)));
    }
  }

  static Bytes Join(const Parts& Option) {
    constexpr UINTN KindSize = offsetof(EFI_DEVICE_PATH_PROTOCOL, Length);
    Bytes Made = Option.Attributes;
    Append(Made, static_cast<UINT16>(Option.PathSize()));
    Append(Made, Option.Description);
    Append(Made, CHAR16{0});
    for (const Bytes& Node : Option.Nodes) {
      Append(Made, std::span(Node).first(KindSize));
      Append(Made, static_cast<UINT16>(Node.size() + sizeof(UINT16)));
      Append(Made, std::span(Node).subspan(KindSize));
    }
    Append(Made, Option.OptionalData);
    return Made;
  }

  // The length of the path list becomes that of the path which follows the description, where a whole one
  // does.
  static void Agree(std::span<UINT8> Option) {
    ByteReader Reader(Option);
    if (Reader.Skip(sizeof(EFI_LOAD_OPTION)) != EFI_SUCCESS || !Reader.ReadString16()) {
      return;
    }
    const Result<DevicePathView> Path = DevicePathView::Parse(Reader.Rest());
    if (Path && Path->Bytes().size() <= UINT16_MAX) {
      StoreUnaligned(&Option[offsetof(EFI_LOAD_OPTION, FilePathListLength)],
                     static_cast<UINT16>(Path->Bytes().size()));
    }
  }
};

void UsePathBytes(ByteSpan Input) {
  const Result<DevicePathView> Path = DevicePathView::Parse(Input);
  if (!Path) {
    return;
  }
  PrintAndReadBack(*Path);
  // A node's own copy ends where the node does, so that a read past it is noticed.
  for (const DevicePathNode Node : *Path) {
    const Bytes Alone = ToBytes(Node.Bytes());
    Must(DeviceNodeToText(DevicePathNode(Alone)));
  }
  for (const DevicePath& Instance : Must(SplitDevicePathInstances(*Path))) {
    ExpectWellFormed(JoinDevicePaths(Instance, *Path));
  }
}

void UsePathText(ByteSpan Input) {
  const std::vector<CHAR16> Unterminated(Input.begin(), std::ranges::find(Input, 0));
  const Result<DevicePath> Path = DevicePathFromText({Unterminated.data(), Unterminated.size()});
  ExpectWellFormed(Path);
  if (Path) {
    PrintAndReadBack(*Path);
  }
}

template <void Use(ByteSpan)>
struct LibraryCall : MachineTest {
  void Feed(ByteSpan Input) {
    Use(Input);
    ExpectNoLeaks();
  }
};

}  // namespace

Feeder FuzzDevicePathBytes() { return OnOneMachine<LibraryCall<UsePathBytes>>(); }
Feeder FuzzDevicePathText() { return OnOneMachine<LibraryCall<UsePathText>>(); }
Feeder FuzzLoadOption() { return OnCopiesOfOneMachine<LoadOption>(); }

std::size_t MutateLoadOption(std::span<UINT8> Room, std::size_t Size, unsigned Seed,
                             const ByteMutation& Mutate) {
  return MutateByParts<LoadOptionShape>(Room, Size, Seed, Mutate);
}
