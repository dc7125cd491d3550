/*
 * Tests the helpers over firmware services, from debug output and variables to files, events and
 * driver bindings, on the machine that the fixture provides. Where a test needs odd behaviour, it
 * brings its own piece: an array as UART registers, a directory with a handwritten Read, a
 * keyboard that fails on demand, or an image put together field by field. Several tests check for
 * leaks at the end, so what they create has to be gone by then.
 */
#include <gmock/gmock.h>

#include "base/debug.h"
#include "base/driver_model.h"
#include "base/event_group.h"
#include "base/file_handle.h"
#include "base/keyboard.h"
#include "base/pe_coff.h"
#include "base/pl011.h"
#include "base/protocol.h"
#include "base/scope.h"
#include "base/tpl.h"
#include "base/variable.h"
#include "support/machine_test.h"

namespace {

using FirmwareTest = MachineTest;

constexpr EFI_GUID Vendor = "0A0B0C0D-0102-0304-0506-0708090A0B0C"_guid;

TEST_F(FirmwareTest, DebugMessagesAreFilteredAndCutAndAssertionsNameTheirPlace) {
  PrintDebugMessage(DEBUG_INFO, "unseen");
  PrintDebugMessage(DEBUG_WARN, "%300d", 1);
  // The number is padded to 300 characters with the 1 at the end, so the cut at 255 leaves only
  // spaces. The message at info level must not appear before them.
  EXPECT_EQ(TakeDebugOutput(), std::string(255, ' '));
  EXPECT_THAT(ExpectAssertion([] { ASSERT(gST == nullptr); }),
              testing::ContainsRegex(R"(ASSERT \[Test\] .*firmware_test.cpp\([0-9]+\): gST == nullptr)"));
}

TEST_F(FirmwareTest, TheUartIsProgrammedOnlyWithValidAndNewSettings) {
  // Plain memory stands in for a 16-deep UART whose transmitter is idle.
  std::array<UINT32, 1024> Registers{};
  // The array holds 32-bit words, hence the division of the register offsets by 4. This is the
  // flag register with the bit for an empty transmit FIFO.
  Registers[0x18 / 4] = 0x80;
  const auto Configure = [&](UartSettings& Settings) {
    return Pl011UartConfigure(reinterpret_cast<UINTN>(Registers.data()), Settings);
  };

  UartSettings Refused{.StopBits = OneFiveStopBits};
  EXPECT_EQ(Configure(Refused), EFI_INVALID_PARAMETER);
  // The control register is still 0, so the refusal came before the UART was touched.
  EXPECT_EQ(Registers[0x30 / 4], 0U);

  UartSettings Unusual{.ReceiveFifoDepth = 8, .Parity = SpaceParity, .DataBits = 7, .StopBits = TwoStopBits};
  EXPECT_OK(Configure(Unusual));
  EXPECT_EQ(Unusual.ReceiveFifoDepth, 1U);
  // Two divisor registers, line control and control. 0xCE is stick parity 0x80, 7 data bits 0x40,
  // two stop bits 0x08, even 0x04 and parity enabled 0x02. The FIFO bit 0x10 is off because a
  // depth of 8 is less than the 16 there are, which also makes the reported depth 1.
  EXPECT_THAT(std::span(Registers).subspan(0x24 / 4, 4), testing::ElementsAre(10, 26, 0xCE, 0x301));

  UartSettings Defaults{};
  EXPECT_OK(Configure(Defaults));
  EXPECT_EQ(Defaults.ReceiveFifoDepth, 16U);
  // 8 data bits are 0x60, and the enabled FIFO adds 0x10.
  EXPECT_EQ(Registers[0x2C / 4], 0x70U);
  // Programming the UART clears this error register. The 1 survives, so settings that are already
  // in force are not written again.
  Registers[0x04 / 4] = 1;
  EXPECT_OK(Configure(Defaults));
  EXPECT_EQ(Registers[0x04 / 4], 1U);
}

TEST_F(FirmwareTest, VariablesAreReadWholeAndListedOnce) {
  const std::u16string LongName(300, u'n');
  PutVariable(u"a", Vendor, {1, 2, 3});
  PutVariable(LongName, Vendor, {1});
  PutVariable(u"Lang", EFI_GLOBAL_VARIABLE, {'e', 'n', 'g'});

  EXPECT_EQ(Must(ReadVariable(u"a", Vendor)).Attributes, LastingAttributes);
  EXPECT_EQ(Must(ReadGlobalAsciiVariable(u"Lang")), "eng");
  EXPECT_EQ(StatusOf(ReadVariableIntoPool(u"b", Vendor)), EFI_NOT_FOUND);
  // The variable has 3 bytes and a UINT32 needs 4.
  EXPECT_EQ(StatusOf(ReadVariableAs<UINT32>(u"a", Vendor)), EFI_BAD_BUFFER_SIZE);

  std::vector<std::u16string> Names;
  EXPECT_OK(ForEachVariable([&](ZStringView Name, const EFI_GUID& Owner) {
    // The listing goes over all vendors, and at least Lang belongs to another one.
    if (Owner == Vendor) {
      Names.emplace_back(Name);
    }
    return EFI_SUCCESS;
  }));
  EXPECT_THAT(Names, testing::UnorderedElementsAre(u"a", LongName));
}

TEST_F(FirmwareTest, FilesKnowTheirFullNamesAndLeakNothingOnFailure) {
  TemporaryVolume& Volume = AddVolume();
  Volume.Write("a/b/c.txt", "text");
  const File Root = Must(File::OpenVolume(Volume.Handle()));
  const File Folder = Must(Root.Open(u"a", OpenMode::Read));
  // The leaf is opened over two levels from Folder, yet its full name has to start at the root.
  const File Leaf = Must(Folder.Open(uR"(b\c.txt)", OpenMode::ReadWrite));
  EXPECT_EQ(Must(FileHandleFullName(Root)), uR"(\)");
  EXPECT_EQ(Must(FileHandleFullName(Folder)), uR"(\a\)");
  EXPECT_EQ(StatusOf(FileHandleFirstEntry(Leaf)), EFI_NOT_FOUND);
  EXPECT_OK(FileHandleChangeSize(Leaf.Handle(), 2));
  EXPECT_EQ(AsciiTextIn(Must(Leaf.ReadAll())), "te");

  // The files above stay open during the loop and must not count as its leaks.
  ForgetLeaks();
  ForEachFault(Fault::Allocation, [&] {
    const Result<String> Name = FileHandleFullName(Leaf);
    // A missing name is accepted only if an allocation was really made to fail.
    EXPECT_TRUE(Name ? *Name == uR"(\a\b\c.txt)" : FaultFired());
  });
  ExpectNoLeaks();
}

TEST_F(FirmwareTest, ADirectoryEntryOfAnyLengthIsRead) {
  static constexpr UINTN NameLength = 400;
  EFI_FILE_PROTOCOL Directory{};
  Directory.Read = [](EFI_FILE_PROTOCOL*, UINTN* Size, void* Data) {
    constexpr UINTN Needed = sizeof(EFI_FILE_INFO) + NameLength * sizeof(CHAR16);
    // The needed size is written back in either case while the old one is compared, so a caller
    // with a short buffer learns how much to bring for its second try.
    if (std::exchange(*Size, Needed) < Needed) {
      return EFI_BUFFER_TOO_SMALL;
    }
    // The whole entry is filled with n and has no terminator, so the zero that ends the name has
    // to come from FileHandleNextEntry.
    SetMem16(Data, Needed, u'n');
    return EFI_SUCCESS;
  };
  EXPECT_EQ(std::u16string_view(Must(FileHandleNextEntry(&Directory))->FileName).size(), NameLength);
}

TEST_F(FirmwareTest, EventsWaitForTheLockAndEndWithTheirOwners) {
  UINTN Calls = 0;
  const auto Count = [](EFI_EVENT, void* Context) { ++*static_cast<UINTN*>(Context); };
  {
    void* Registration = nullptr;
    const Event Arrival = Must(CreateProtocolArrivalEvent(Vendor, TPL_CALLBACK, Count, &Calls, Registration));
    const Event Ready = Must(CreateReadyToBootGroupEventEx(TPL_CALLBACK, Count, &Calls));
    // Creating the arrival event already runs its callback once; the ready-to-boot event has not
    // fired yet.
    EXPECT_EQ(Calls, 1U);
    {
      TPL_LOCK Lock = InitializeTplLock<TPL_NOTIFY>();
      // The lock raises the task priority to TPL_NOTIFY, which holds back callbacks at
      // TPL_CALLBACK. The arrival of the protocol is noted but does not count until the lock is
      // released.
      const HeldLock Held(Lock);
      EXPECT_EQ(AcquireTplLockOrFail(Lock), EFI_ACCESS_DENIED);
      Must(InstalledProtocol::Install(nullptr, Vendor, &Calls));
      EXPECT_EQ(Calls, 1U);
    }
    EXPECT_OK(SignalReadyToBootGroup());
    // One call from the creation, one from the delayed arrival and one from the signal. Once the
    // events are closed, the next signal adds nothing.
    EXPECT_EQ(Calls, 3U);
  }
  EXPECT_OK(SignalReadyToBootGroup());
  EXPECT_EQ(Calls, 3U);
  ExpectNoLeaks();
}

// Outside the test because a lambda that serves as a plain function pointer cannot capture.
constinit UINTN ReadsToFail = 0;

// A console that fails now and then still gives its key; one that keeps failing ends the wait with Esc.
TEST_F(FirmwareTest, WaitingForAKeyOutlastsFailuresButNotAConsoleThatKeepsFailing) {
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL Failing = *gST->ConIn;
  Failing.ReadKeyStroke = [](EFI_SIMPLE_TEXT_INPUT_PROTOCOL*, EFI_INPUT_KEY* Key) -> EFI_STATUS {
    if (ReadsToFail == 0) {
      *Key = {SCAN_NULL, u'k'};
      return EFI_SUCCESS;
    }
    --ReadsToFail;
    return EFI_DEVICE_ERROR;
  };
  // It says that a key is there whenever it is asked.
  const Event Ready = Must(Event::Create(EVT_NOTIFY_WAIT, TPL_NOTIFY,
                                         [](EFI_EVENT Self, void*) { Ignore(gBS->SignalEvent(Self)); }));
  Failing.WaitForKey = Ready.Handle();
  // Declared after Failing and Ready, so it goes out of scope before the objects that the console
  // pointer leads to.
  const ScopedValue Swapped(gST->ConIn, &Failing);
  // Three failures are tolerated and the fourth read gives the key; 1000 in a row are too many.
  ReadsToFail = 3;
  EXPECT_EQ(ReadKeyWaiting().UnicodeChar, u'k');
  ReadsToFail = 1000;
  EXPECT_EQ(ReadKeyWaiting().ScanCode, SCAN_ESC);
}

TEST_F(FirmwareTest, AHandleIsAChildWhileItHoldsItsParentOpen) {
  EFI_DRIVER_BINDING_PROTOCOL Binding{};
  const EFI_COMPONENT_NAME2_PROTOCOL Names{};
  EXPECT_OK(InstallDriverBindingProtocols(gImageHandle, Binding, nullptr, nullptr, &Names));
  const EFI_HANDLE Parent = Binding.DriverBindingHandle;
  EXPECT_FALSE(HasProtocol<EFI_COMPONENT_NAME2_PROTOCOL>(Parent));

  const InstalledProtocol Child = Must(InstalledProtocol::Install(nullptr, Vendor, nullptr));
  auto Opened = Must(OpenedProtocol<EFI_DRIVER_BINDING_PROTOCOL>::Open(
      Parent, gImageHandle, Child.Handle(), EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER));
  EXPECT_OK(TestChildHandle(Parent, Child.Handle(), Binding.Guid));
  // Assigning an empty value closes the protocol, and with it the record that made the handle a
  // child.
  Opened = {};
  EXPECT_EQ(TestChildHandle(Parent, Child.Handle(), Binding.Guid), EFI_UNSUPPORTED);
}

TEST_F(FirmwareTest, TheDebugFileNameIsFoundOnlyInsideTheImage) {
  // The image ends exactly with the file name: the debug record at 0x208 has 24 bytes before the
  // name and 4 for "x.y" with its terminator, which makes 28 and ends at 0x224.
  Bytes Image(0x224);
  const auto Put = [&](UINTN Offset, UINT32 Value) { StoreUnaligned32(&Image[Offset], Value); };
  Put(0, 0x5A4D);
  Put(0x3C, 0x40);
  Put(0x40, 0x4550);
  Put(0x44, 0xAA64);
  Put(0x40 + 24, 0x20B);
  // The count of data directories. Debug has index 6, so 7 is the smallest count that includes it.
  Put(0x40 + 132, 7);
  Put(0x40 + 184, 0x180);
  // Two debug entries of 28 bytes. The first stays zero and has to be passed over; the second has
  // type 2, CodeView.
  Put(0x40 + 188, 56);
  Put(0x180 + 28 + 12, 2);
  Put(0x180 + 28 + 16, 28);
  Put(0x180 + 28 + 20, 0x208);
  Put(0x208, Signature32("RSDS"));
  Put(0x220, Signature32("x.y\0"));

  EXPECT_EQ(Must(GetPeCoffDebugFileName(Image)), "x.y");
  // Any cut loses at least the terminator of the name, so no shorter image may give a result.
  for (UINTN Size = 0; Size < Image.size(); ++Size) {
    EXPECT_FALSE(GetPeCoffDebugFileName(Bytes(Image.begin(), Image.begin() + Size)));
  }
  Put(0x40 + 132, 6);
  EXPECT_FALSE(GetPeCoffDebugFileName(Image));
}

}  // namespace
