// SetupApp: the variables it reads and the other drivers' form sets it lists, each page visited once.
#include "base/byte_reader.h"
#include "fuzz/trial.h"
#include "hii/string_package.h"
#include "host/devices/serial_port.h"
#include "setup_app/setup_fixture.h"

namespace {

namespace Msg {
MESSAGE_TABLE;
MESSAGE(Title, 2, u"A driver's page");
MESSAGE(Inside, 3, u"Inside the driver");
MESSAGE(Question, 4, u"A question");
MESSAGE(Help, 5, u"Its help");
}  // namespace Msg

constexpr EFI_GUID DriverGuid = "11111111-2222-3333-4444-555555555555"_guid;
constexpr auto Strings = StringPackages<EnglishOnly, Msg::Table>();

// A driver's form set lies on one of these, some of which the device manager gathers by address.
constexpr std::array DevicePaths{"Pci(1,0)", "Pci(2,0)/MAC(001122AABBCC,1)/Vlan(5)",
                                 "Pci(2,0)/MAC(001122AABBCC,1)/Vlan(5)/Ctrl(1)",
                                 "Pci(3,0)/MAC(000000000001,1)"};

// The input is records, each a kind, a number, a size of 16 bits and that many bytes: a variable, or the
// opcodes of a form package. The number is that of an option or a key, or chooses a driver's device.
struct SetupApp : SetupTest {
  enum Kind : UINT8 { Boot, Driver, Key, Global, Forms, Kinds };

  static constexpr std::array<std::u16string_view, 9> GlobalNames{
      u"BootOrder", u"DriverOrder", u"ConIn",        u"ConOut",           u"ErrOut",
      u"Timeout",   u"BootNext",    u"PlatformLang", u"PlatformLangCodes"};

  // What no input changes: the machine's devices, and the code of the images that every input starts.
  void Prepare() {
    OpenBeforehand({"PcdStore", "FormPainter", "SetupApp"});
    Machine().Attach<host::SerialPort>(0);
    AddVolume({.Label = u"DISK"}).Write("efi/notes.txt", "");
  }

  void Feed(ByteSpan Input) {
    for (ByteReader Reader(Input); const auto Head = Reader.Read<std::array<UINT8, 2>>();) {
      const auto [Which, Number] = *Head;
      const UINTN Size = Reader.Read<UINT16>().value_or(0);
      const ByteSpan Data = Must(Reader.Take(std::min<UINTN>(Size, Reader.Remaining())));
      Store(static_cast<Kind>(Which % Kinds), Number, Data);
    }
    Open();
    VisitEveryPage();
  }

  void Store(Kind Which, UINT8 Number, ByteSpan Data) {
    const Bytes Value(Data.begin(), Data.end());
    switch (Which) {
      case Boot:
      case Driver:
      case Key: {
        constexpr std::array<std::u16string_view, 3> Prefixes{u"Boot", u"Driver", u"Key"};
        constexpr std::u16string_view Digits = u"0123456789ABCDEF";
        return PutGlobal(std::u16string(Prefixes[Which]) + u"00" + Digits[Number >> 4] + Digits[Number & 0xF],
                         Value);
      }
      case Global: return PutGlobal(GlobalNames[Number % GlobalNames.size()], Value);
      case Forms: return Publish(DevicePaths[Number % DevicePaths.size()], Data);
      case Kinds: return;
    }
  }

  // The package's header is made to fit, so that the opcodes are read.
  void Publish(std::string_view Path, ByteSpan OpCodes) {
    struct [[gnu::packed]] Blob {
      UINT32 Size;
      EFI_HII_PACKAGE_HEADER Header;
    };
    const auto Size = static_cast<UINT32>(sizeof(Blob) + OpCodes.size());
    const Blob Head{Size, EFI_HII_PACKAGE_HEADER::Of(EFI_HII_PACKAGE_FORMS, Size - sizeof(UINT32))};
    Bytes Package = ToBytes(Head);
    Package.insert(Package.end(), OpCodes.begin(), OpCodes.end());
    if (auto Published = HiiPublishPackages(DriverGuid, AddDevice(Path), {Package, Strings})) {
      Published->Release();
    }
  }

  // From the front page, enters every entry of every page down to the pages two steps below, and comes back
  // each time. What would end the run, boot an option or leave a page another way is left alone.
  void VisitEveryPage() {
    VisitEach(0);
    // That ends at the top of the front page. Continue, which the leaving after the run chooses, is next to
    // last there, so going up to it takes two keys where going down takes one for every entry.
    for (int Step = 0; Step < 2 && IsRunning() && Shows("Continue") && !Entry().contains("Continue");
         ++Step) {
      Type("{Up}");
    }
  }

  static constexpr int DeepestVisited = 2;
  // The entries that would end the run or leave the page another way, and the page that boots what is chosen.
  static constexpr std::array<std::string_view, 4> UntouchedEntries{"Continue", "Reset", "Go Back", "Retour"};
  static constexpr std::array<std::string_view, 2> UntouchedPages{"Boot Manager Menu", "d'Option de Botte"};

  // What the walk reads of the screen. It asks after every key, and often several times over, so each part
  // is read once for each state of the screen. It never reads the transcript, which would hold every page
  // drawn.
  struct Sight {
    UINT64 Changes;
    std::optional<std::string> Title;  // of a form, or the front page's banner
    std::optional<std::string> Entry;  // the highlighted one
    std::optional<UINTN> Frames;
  };
  template <auto Part>
  const auto& Look(const auto& Read) {
    if (!mSight || mSight->Changes != Screen().Changes()) {
      Console().ForgetTranscript();
      mSight = Sight{Screen().Changes()};
    }
    auto& Known = *mSight.*Part;
    if (!Known) {
      Known = Read();
    }
    return *Known;
  }
  const std::string& Title() {
    return Look<&Sight::Title>([&] { return Screen().Row(1); });
  }
  const std::string& Entry() {
    return Look<&Sight::Entry>([&] { return Highlighted(); });
  }
  UINTN Frames() {
    return Look<&Sight::Frames>([&] { return Screen().Count(u'┌'); });
  }

  template <UINTN Count>
  static bool HasAny(std::string_view Text, const std::array<std::string_view, Count>& Words) {
    return std::ranges::any_of(Words, [&](std::string_view Word) { return Text.contains(Word); });
  }

  void VisitEach(int Depth) {
    if (Depth > DeepestVisited || HasAny(Page(), UntouchedPages)) {
      return;
    }
    // Coming back may put the highlight back at the top, so the walk ends when a step down wraps around.
    std::vector<std::string> Seen;
    for (int Step = 0; Step < 40 && IsRunning(); ++Step) {
      const std::string Reached = Entry();
      if (std::ranges::find(Seen, Reached) == Seen.end()) {
        Seen.push_back(Reached);
        if (!HasAny(Reached, UntouchedEntries)) {
          Enter(Depth);
        }
      }
      const std::string Left = Entry();
      Type("{Down}");
      const std::string& Now = Entry();
      if (Now == Left || (Now == Seen.front() && Left != Seen.front())) {
        return;
      }
    }
  }

  void Enter(int Depth) {
    const std::string Before = Title();
    const UINTN Usual = Frames();
    Type("{Enter}");
    if (Title() != Before) {
      VisitEach(Depth + 1);
    }
    ComeBack(Before, Usual);
  }

  // Closes pop-ups and leaves forms, discarding changes, until the page is the one that was left.
  void ComeBack(const std::string& To, UINTN Usual) {
    for (int Step = 0; Step < 8 && IsRunning() && (Title() != To || Frames() > Usual); ++Step) {
      StepBack();
    }
  }

  std::optional<Sight> mSight;
};

}  // namespace

Feeder FuzzSetupApp() { return OnCopiesOfOneMachine<SetupApp>(); }
