// A small application that tries the platform under it and the runner around it. The file "order", at the
// root of any volume, names what it is to do.
#include "base/arithmetic.h"
#include "base/console.h"
#include "base/event.h"
#include "base/file.h"
#include "base/memory.h"
#include "base/processor.h"
#include "base/protocol.h"
#include "base/sort.h"
#include "base/tpl.h"
#include "base/variable.h"
#include "device_path/device_path.h"
#include "device_path/text.h"
#include "hii/string_package.h"
#include "hii/strings.h"
#include "uefi/block_io.h"
#include "uefi/device_path_nodes.h"
#include "uefi/file_system.h"

namespace {

constexpr EFI_GUID ProbeGuid = "6E0C1F52-8B7A-4D39-9A41-52D7C3B0E816"_guid;

namespace Msg {
MESSAGE_TABLE;
MESSAGE(Greeting, 5, u"Good day", u"Journée");
}  // namespace Msg

constexpr auto Strings = StringPackages<EnglishAndFrench, Msg::Table>();

EFI_STATUS Show(FileView Root) {
  Ignore(gST->ConOut->SetAttribute(gST->ConOut, EFI_YELLOW));
  PrintToConsole(u"print: %d %,ld %g %r\n", -5, UINT64{1} << 40, ProbeGuid, EFI_NOT_FOUND);

  // Each insertion moves the rest over itself, by a distance that differs in its alignment.
  String Text;
  for (const std::u16string_view Piece : {u"abcdefghijklmnopqrstuvwxyz", u"1", u"22", u"4444"}) {
    TRY(Text.Insert(0, Piece));
  }
  Text.Erase(1, 3);
  PrintToConsole(u"pool: %s\n", Text);

  const Buffer Contents = TRY(TRY(Root.Open(u"Sub\\DATA.txt", OpenMode::Read)).ReadAll());
  PrintToConsole(u"file: %a\n", AsciiTextIn(Contents));

  const UINT32 Runs = ReadVariableAs<UINT32>(u"Runs", ProbeGuid).value_or(0) + 1;
  TRY(WriteVariable(u"Runs", ProbeGuid, PersistentVariable, BytesOf(Runs)));
  PrintToConsole(u"variable: %d\n", TRY(ReadVariableAs<UINT32>(u"Runs", ProbeGuid)));

  const HiiPackageList Packages = TRY(HiiPublishPackages(ProbeGuid, nullptr, {Strings}));
  for (const std::string_view Language : {"en-US", "fr-FR"}) {
    const String Greeting = TRY(HiiFetchString(Packages.Handle(), Msg::Greeting, Language));
    PrintToConsole(u"string: %s\n", Greeting);
  }
  return EFI_SUCCESS;
}

EFI_STATUS ChangeFiles(FileView Root) {
  for (const ZStringView Name : {u"old.txt", u"An old file with a long name", u"sub\\data.txt", u"sub"}) {
    TRY(TRY(Root.Open(Name, OpenMode::ReadWrite)).Delete());
  }
  const File Folder = TRY(Root.Open(u"New Folder", OpenMode::Create, EFI_FILE_DIRECTORY));
  for (const ZStringView Name : {u"Made.txt", u"lower.txt", u"UPPER", u"Long [name].text"}) {
    File Made = TRY(Folder.Open(Name, OpenMode::Create));
    TRY(Made.WriteExactly(BytesOf(std::string_view("made"))));
    TRY(Made.Close());
  }
  return EFI_SUCCESS;
}

String PathText(EFI_HANDLE Device) { return OrEmpty(DevicePathToText(OrEmpty(DevicePathOfHandle(Device)))); }

// Prints the file "name" of every volume, in the order of their device paths, as the shell numbers them.
EFI_STATUS ListVolumes(FileView) {
  Vector<EFI_HANDLE> Devices = TRY(HandlesWith<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>());
  QuickSortBuffer(Devices, [](EFI_HANDLE First, EFI_HANDLE Second) {
    return PathText(First).View() < PathText(Second).View();
  });
  for (const EFI_HANDLE Device : Devices) {
    const Result<File> Name = TRY(File::OpenVolume(Device)).Open(u"name", OpenMode::Read);
    const Buffer Text = Name ? TRY(Name->ReadAll()) : Buffer();
    PrintToConsole(u"[%a]", AsciiTextIn(Text));
  }
  return EFI_SUCCESS;
}

// On every block device, writes one block past the last, one at the largest LBA, and two from the last on.
// Prints the last block's number, and what each write gave.
EFI_STATUS WritePastTheEnd(FileView) {
  for (const EFI_HANDLE Device : TRY(HandlesWith<EFI_BLOCK_IO_PROTOCOL>())) {
    auto* Disk = TRY(ProtocolOn<EFI_BLOCK_IO_PROTOCOL>(Device));
    const EFI_BLOCK_IO_MEDIA& Medium = *Disk->Media;
    // U-Boot refuses a buffer that is not aligned as the medium asks.
    const UINTN Alignment = std::max<UINTN>(Medium.IoAlign, 1);
    Buffer Room = TRY(Buffer::OfSize(2 * Medium.BlockSize + Alignment));
    UINT8* Bytes = Room.data() + (AlignUp(reinterpret_cast<UINTN>(Room.data()), Alignment) -
                                  reinterpret_cast<UINTN>(Room.data()));
    SetMem(Bytes, 2 * Medium.BlockSize, 0xA5);
    const auto Write = [&](EFI_LBA Lba, UINTN Blocks) {
      return Disk->WriteBlocks(Disk, Medium.MediaId, Lba, Blocks * Medium.BlockSize, Bytes);
    };
    const EFI_STATUS OnePast = Write(Medium.LastBlock + 1, 1);
    const EFI_STATUS AtLargest = Write(UINT64_MAX, 1);
    const EFI_STATUS TwoFromLast = Write(Medium.LastBlock, 2);
    PrintToConsole(u"%lx: %r, %r, %r\n", Medium.LastBlock, OnePast, AtLargest, TwoFromLast);
  }
  return EFI_SUCCESS;
}

EFI_STATUS Reset(FileView) {
  gRT->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr);
  return EFI_DEVICE_ERROR;
}

Result<EFI_INPUT_KEY> NextKey() {
  EFI_INPUT_KEY Key;
  TRY(WaitFor(gST->ConIn->WaitForKey));
  TRY(gST->ConIn->ReadKeyStroke(gST->ConIn, &Key));
  return Key;
}

EFI_STATUS ChangeFilesAndWait(FileView Root) {
  TRY(ChangeFiles(Root));
  PrintToConsole(u"changed\n");
  return StatusOf(NextKey());
}

constinit volatile bool gInterrupted = false;

// Reads nothing until Ctrl-C comes; then shows every key up to a 'q'.
EFI_STATUS ShowKeys(FileView) {
  auto* Input = TRY(ProtocolOn<EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL>(gST->ConsoleInHandle));
  const EFI_KEY_DATA ControlC{{SCAN_NULL, u'c'}, {EFI_SHIFT_STATE_VALID | EFI_LEFT_CONTROL_PRESSED}};
  const auto Interrupt = [](EFI_KEY_DATA*) {
    gInterrupted = true;
    return EFI_SUCCESS;
  };
  void* Registration = nullptr;
  TRY(Input->RegisterKeyNotify(Input, &ControlC, Interrupt, &Registration));
  PrintToConsole(u"busy\n");
  while (!gInterrupted) {
    TRY(gBS->Stall(1000));
  }
  TRY(Input->UnregisterKeyNotify(Input, Registration));

  PrintToConsole(u"interrupted\n");
  for (EFI_INPUT_KEY Key = TRY(NextKey()); Key.UnicodeChar != u'q'; Key = TRY(NextKey())) {
    PrintToConsole(u"%x/%x ", Key.ScanCode, Key.UnicodeChar);
  }
  return EFI_SUCCESS;
}

EFI_STATUS PollForKey(FileView) {
  EFI_INPUT_KEY Key;
  while (gST->ConIn->ReadKeyStroke(gST->ConIn, &Key) == EFI_NOT_READY) {
  }
  return EFI_SUCCESS;
}

constinit volatile bool gNotified = false;

void Note(EFI_EVENT, void*) { gNotified = true; }

// Whether a notification comes within a second, while only the plain event is checked.
bool ComesWhileChecking(const Event& Plain) {
  const UINT64 Start = ProcessorTimerCount();
  while (!gNotified && ProcessorTimerCount() - Start < ProcessorTimerFrequency()) {
    Ignore(Plain.Check());
  }
  return std::exchange(gNotified, false);
}

// What a plain event, one that is only signalled and checked, does; and that notifications and timers go on
// around it.
EFI_STATUS TryEvents(FileView) {
  const Event Plain = TRY(Event::Create());
  const bool Unsignalled = !Plain.Check();
  Plain.Signal();
  Plain.Signal();
  const bool SignalledOnce = Plain.Check() && !Plain.Check();
  PrintToConsole(u"plain: %d %d %r\n", Unsignalled, SignalledOnce, Plain.SetTimer(TimerRelative, 1));

  Plain.Signal();
  PrintToConsole(u"wait: %d\n", TRY(WaitForAny(std::array{gST->ConIn->WaitForKey, Plain.Handle()})));

  constexpr EFI_GUID Arriving = "0B6E6C2A-5B1D-4F7E-9C3A-8E2D4F6A1B07"_guid;
  void* Registration = nullptr;
  TRY(gBS->RegisterProtocolNotify(&Arriving, Plain.Handle(), &Registration));
  const bool Early = Plain.Check();
  const InstalledProtocol Arrived = TRY(InstalledProtocol::Install(nullptr, Arriving, &Registration));
  PrintToConsole(u"arrival: %d %d\n", Early, Plain.Check());

  const Event Notified = TRY(Event::Create(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, Note));
  bool HeldBack = false;
  {
    const RaisedTpl Raised(TPL_CALLBACK);
    Notified.Signal();
    HeldBack = !gNotified;
  }
  PrintToConsole(u"held back: %d %d\n", HeldBack, std::exchange(gNotified, false));

  const Event Timer = TRY(Event::Create(EVT_TIMER | EVT_NOTIFY_SIGNAL, TPL_CALLBACK, Note));
  TRY(Timer.SetTimer(TimerRelative, Milliseconds(10)));
  PrintToConsole(u"timer: %d\n", ComesWhileChecking(Plain));
  return EFI_SUCCESS;
}

// What a notification saw: the level that a raise to its own found standing, and how often it ran. Inside, it
// also goes to TPL_HIGH_LEVEL and back, as code at a notification's level does.
struct Sighting {
  EFI_TPL Level;
  EFI_TPL Found = 0;
  UINTN Runs = 0;
};

void See(EFI_EVENT, void* Context) {
  auto& Seen = *static_cast<Sighting*>(Context);
  const RaisedTpl Standing(Seen.Level);
  {
    const RaisedTpl Highest(TPL_HIGH_LEVEL);
  }
  Seen.Found = Standing.Previous();
  ++Seen.Runs;
}

// Whether a notification that is signalled at its own level waits for the level to fall, and then runs once.
// Asked after each kind of notification: a level kept wrongly through one would let it run at once.
bool HoldsBack(const Event& Signalled, Sighting& Seen) {
  bool Waited = false;
  {
    const RaisedTpl Raised(Seen.Level);
    Signalled.Signal();
    Waited = Seen.Runs == 0;
  }
  return Waited && std::exchange(Seen.Runs, 0) == 1;
}

Result<Event> Seeing(UINT32 Type, Sighting& Seen) { return Event::Create(Type, Seen.Level, See, &Seen); }

// The notifications that each step asks to be held back at their levels, one of each level.
struct Witnesses : Pinned {
  Sighting Held{TPL_CALLBACK};
  Sighting Notified{TPL_NOTIFY};
  Event Callback;
  Event Notify;  // a signal event of TPL_NOTIFY, as a network driver makes for each packet
};

// The level that a timer's, a signal's and a wait event's notification run at.
EFI_STATUS TryNotificationLevels(Witnesses& Check) {
  Sighting Timed{TPL_CALLBACK};
  const Event Timer = TRY(Seeing(EVT_TIMER | EVT_NOTIFY_SIGNAL, Timed));
  TRY(Timer.SetTimer(TimerRelative, Milliseconds(1)));
  const Event Plain = TRY(Event::Create());
  for (const UINT64 Begun = ProcessorTimerCount();
       Timed.Runs == 0 && ProcessorTimerCount() - Begun < ProcessorTimerFrequency();) {
    Ignore(Plain.Check());
  }
  PrintToConsole(u"timer: %d %d %d\n", Timed.Found, Timed.Runs, HoldsBack(Check.Callback, Check.Held));

  Sighting Signalled{TPL_CALLBACK};
  const Event Direct = TRY(Seeing(EVT_NOTIFY_SIGNAL, Signalled));
  Direct.Signal();
  PrintToConsole(u"signalled: %d %d %d\n", Signalled.Found, Signalled.Runs,
                 HoldsBack(Check.Callback, Check.Held));

  Sighting Waited{TPL_CALLBACK};
  const Event Wait = TRY(Seeing(EVT_NOTIFY_WAIT, Waited));
  const bool Unsignalled = !Wait.Check();
  PrintToConsole(u"wait: %d %d %d %d\n", Waited.Found, Waited.Runs, Unsignalled,
                 HoldsBack(Check.Callback, Check.Held));

  {
    const RaisedTpl Raised(TPL_CALLBACK);
    Check.Notify.Signal();
  }
  const UINTN RanAtOnce = std::exchange(Check.Notified.Runs, 0);
  PrintToConsole(u"notify: %d %d %d\n", Check.Notified.Found, RanAtOnce,
                 HoldsBack(Check.Callback, Check.Held));
  return EFI_SUCCESS;
}

// Held back at TPL_NOTIFY, with one of TPL_CALLBACK: each runs as soon as the level falls below its own.
void TryHeldNotifications(Witnesses& Check) {
  UINTN NotifyHeld = 0;
  UINTN CallbackHeld = 0;
  UINTN NotifyAtCallback = 0;
  UINTN CallbackAtCallback = 0;
  bool NotifyHeldAgain = false;
  {
    const RaisedTpl AtCallback(TPL_CALLBACK);
    {
      const RaisedTpl AtNotify(TPL_NOTIFY);
      Check.Notify.Signal();
      Check.Callback.Signal();
      NotifyHeld = Check.Notified.Runs;
      CallbackHeld = Check.Held.Runs;
    }
    NotifyAtCallback = std::exchange(Check.Notified.Runs, 0);
    CallbackAtCallback = Check.Held.Runs;
    NotifyHeldAgain = HoldsBack(Check.Notify, Check.Notified);
  }
  PrintToConsole(u"queued: %d %d %d %d %d %d %d %d\n", NotifyHeld, CallbackHeld, Check.Notified.Found,
                 NotifyAtCallback, CallbackAtCallback, NotifyHeldAgain, std::exchange(Check.Held.Runs, 0),
                 HoldsBack(Check.Callback, Check.Held));
}

// Signalling one member of a group notifies every member; closing an event drops the notification that
// waits for the level to fall.
EFI_STATUS TryGroupAndClosing(Witnesses& Check) {
  constexpr EFI_GUID Group = "5D3A9C71-2E48-4B6F-A0D9-7C1E3B5F8A24"_guid;
  std::array<Sighting, 2> Members{{{TPL_CALLBACK}, {TPL_CALLBACK}}};
  std::array<Event, 2> InGroup;
  for (UINTN Index = 0; Index < Members.size(); ++Index) {
    EFI_EVENT Handle = nullptr;
    TRY(gBS->CreateEventEx(EVT_NOTIFY_SIGNAL, Members[Index].Level, See, &Members[Index], &Group, &Handle));
    InGroup[Index] = Event(Handle);
  }
  InGroup[0].Signal();
  PrintToConsole(u"group: %d %d %d %d %d\n", Members[0].Found, Members[0].Runs, Members[1].Found,
                 Members[1].Runs, HoldsBack(Check.Callback, Check.Held));

  Sighting Dropped{TPL_CALLBACK};
  {
    const RaisedTpl Raised(TPL_CALLBACK);
    Event Closing = TRY(Seeing(EVT_NOTIFY_SIGNAL, Dropped));
    Closing.Signal();
    Closing = {};
  }
  PrintToConsole(u"closed: %d %d\n", Dropped.Runs, HoldsBack(Check.Callback, Check.Held));
  return EFI_SUCCESS;
}

// At TPL_NOTIFY, raised from TPL_CALLBACK as a network stack's notifications are several times a frame, a
// notification of TPL_NOTIFY that the firmware runs waits for the level to fall, and then runs: one of an
// event signalled, one of a protocol installed, and a timer's that comes due in a stall.
struct Untold {
  EFI_TPL Inside = 0;
  UINTN RunsInside = 0;
  UINTN RunsAfter = 0;
  EFI_TPL After = 0;
};

template <typename Doing>
Untold AtNotifyFromCallback(const Sighting& Seen, Doing Do) {
  Untold Found;
  {
    const RaisedTpl AtCallback(TPL_CALLBACK);
    {
      const RaisedTpl AtNotify(TPL_NOTIFY);
      Do();
      Found.RunsInside = Seen.Runs;
      // Last: going to TPL_HIGH_LEVEL and back tells the firmware the level.
      Found.Inside = QueryCurrentTpl();
    }
    Found.RunsAfter = Seen.Runs;
    Found.After = QueryCurrentTpl();
  }
  return Found;
}

EFI_STATUS TryRaisedFromCallback(Witnesses& Check) {
  constexpr EFI_GUID Arriving = "0B7E4D29-6C15-4A83-9F2E-D841A7C3650B"_guid;
  static constinit UINT8 Interface = 0;
  Sighting Signalled{TPL_NOTIFY};
  const Event Timer = TRY(Seeing(EVT_TIMER | EVT_NOTIFY_SIGNAL, Signalled));
  const Untold OfSignal = AtNotifyFromCallback(Signalled, [&] { Timer.Signal(); });

  Sighting Installed{TPL_NOTIFY};
  const Event Arrival = TRY(Seeing(EVT_NOTIFY_SIGNAL, Installed));
  void* Registration = nullptr;
  TRY(gBS->RegisterProtocolNotify(&Arriving, Arrival.Handle(), &Registration));
  EFI_HANDLE Handle = nullptr;
  EFI_STATUS Installing = EFI_NOT_STARTED;
  const Untold OfInstall = AtNotifyFromCallback(Installed, [&] {
    Installing = gBS->InstallProtocolInterface(&Handle, &Arriving, EFI_NATIVE_INTERFACE, &Interface);
  });
  TRY(Installing);
  TRY(gBS->UninstallProtocolInterface(Handle, &Arriving, &Interface));

  // A timer that comes due while the firmware stalls.
  Sighting Ticked{TPL_NOTIFY};
  const Event Tick = TRY(Seeing(EVT_TIMER | EVT_NOTIFY_SIGNAL, Ticked));
  TRY(Tick.SetTimer(TimerRelative, Milliseconds(1)));
  const Untold OfStall = AtNotifyFromCallback(Ticked, [] { Ignore(gBS->Stall(5000)); });
  for (const auto& [Seen, Found] :
       {std::pair{Signalled, OfSignal}, std::pair{Installed, OfInstall}, std::pair{Ticked, OfStall}}) {
    PrintToConsole(u"untold: %d %d %d %d %d\n", Found.Inside, Found.RunsInside, Found.RunsAfter, Seen.Found,
                   Found.After);
  }
  PrintToConsole(u"untold after: %d\n", HoldsBack(Check.Callback, Check.Held));
  return EFI_SUCCESS;
}

// The level that each kind of notification runs at, and that what must wait for the level to fall does so
// around them, and after each.
EFI_STATUS TryLevels(FileView) {
  Witnesses Check;
  Check.Callback = TRY(Seeing(EVT_NOTIFY_SIGNAL, Check.Held));
  Check.Notify = TRY(Seeing(EVT_NOTIFY_SIGNAL, Check.Notified));
  const EFI_TPL Start = QueryCurrentTpl();
  const bool HeldAtStart = HoldsBack(Check.Callback, Check.Held);
  TRY(TryNotificationLevels(Check));
  TryHeldNotifications(Check);
  TRY(TryGroupAndClosing(Check));
  TRY(TryRaisedFromCallback(Check));
  PrintToConsole(u"levels: %d %d %d %d\n", Start, HeldAtStart, QueryCurrentTpl(),
                 HoldsBack(Check.Callback, Check.Held));
  return EFI_SUCCESS;
}

// What the firmware's search by device path finds: the handle with the longest beginning of the path and what
// is left of it; and that a path that a handle has is not given to a second, and that a handle gets all of
// its protocols or none.
EFI_STATUS TryPaths(FileView) {
  const Vector<EFI_HANDLE> Volumes = TRY(HandlesWith<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>());
  const EFI_HANDLE Volume = Volumes[0];
  const DevicePath InFile = TRY(BuildFileDevicePath(Volume, u"\\order"));
  for (const EFI_GUID& Protocol : {EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::Guid, EFI_DEVICE_PATH_PROTOCOL::Guid}) {
    const LocatedDevice Found = TRY(LocateDevice(Protocol, InFile));
    PrintToConsole(u"located: %d %s\n", Found.Handle == Volume, TRY(DevicePathToText(Found.Remainder)));
  }
  const EFI_DEVICE_PATH_PROTOCOL* Rest = InFile.Raw();
  EFI_HANDLE Device = nullptr;
  PrintToConsole(u"unlocated: %r %r\n", gBS->LocateDevicePath(&ProbeGuid, &Rest, &Device),
                 gBS->LocateDevicePath(&EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::Guid, &Rest, nullptr));

  static constinit UINT8 Marker = 0;
  const DevicePathView Taken = TRY(DevicePathOfHandle(Volume));
  EFI_HANDLE Refused = nullptr;
  const EFI_STATUS Again = gBS->InstallMultipleProtocolInterfaces(&Refused, &EFI_DEVICE_PATH_PROTOCOL::Guid,
                                                                  Taken.Raw(), &ProbeGuid, &Marker, nullptr);
  PrintToConsole(u"taken: %r %d %r\n", Again, Refused == nullptr, StatusOf(LocateProtocol(ProbeGuid)));

  auto Vendor = MakeDevicePathNode<VENDOR_DEVICE_PATH>();
  Vendor.Guid = ProbeGuid;
  const DevicePath Own = TRY(AddDevicePathNode(Taken, BytesOf(Vendor)));
  EFI_HANDLE Made = nullptr;
  EFI_HANDLE Second = nullptr;
  const EFI_STATUS First = gBS->InstallMultipleProtocolInterfaces(&Made, &EFI_DEVICE_PATH_PROTOCOL::Guid,
                                                                  Own.Raw(), &ProbeGuid, &Marker, nullptr);
  const EFI_STATUS Duplicate =
      gBS->InstallMultipleProtocolInterfaces(&Second, &EFI_DEVICE_PATH_PROTOCOL::Guid, Own.Raw(), nullptr);
  PrintToConsole(u"own: %r %r %d %r\n", First, Duplicate, Second == nullptr,
                 gBS->UninstallMultipleProtocolInterfaces(Made, &EFI_DEVICE_PATH_PROTOCOL::Guid, Own.Raw(),
                                                          &ProbeGuid, &Marker, nullptr));

  EFI_HANDLE Halved = nullptr;
  const EFI_STATUS Twice =
      gBS->InstallMultipleProtocolInterfaces(&Halved, &ProbeGuid, &Marker, &ProbeGuid, &Marker, nullptr);
  PrintToConsole(u"none: %r %d %r\n", Twice, Halved == nullptr, StatusOf(LocateProtocol(ProbeGuid)));
  return EFI_SUCCESS;
}

EFI_STATUS FailAssertion(FileView Root) {
  ASSERT(Root.Handle() == nullptr);
  return EFI_SUCCESS;
}

struct Order {
  std::string_view Name;
  EFI_STATUS (*Carry)(FileView Root);
};

constexpr Order Orders[] = {
    {"show", Show},
    {"change", ChangeFiles},
    {"change and wait", ChangeFilesAndWait},
    {"volumes", ListVolumes},
    {"write past the end", WritePastTheEnd},
    {"reset", Reset},
    {"keys", ShowKeys},
    {"wait", [](FileView) { return StatusOf(NextKey()); }},
    {"poll", PollForKey},
    {"events", TryEvents},
    {"levels", TryLevels},
    {"paths", TryPaths},
    {"fail", [](FileView) { return EFI_ACCESS_DENIED; }},
    {"assert", FailAssertion},
    {"crash", [](FileView) -> EFI_STATUS { __builtin_trap(); }},
};

}  // namespace

EFI_STATUS ProbeEntry(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  for (const EFI_HANDLE Device : TRY(HandlesWith<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>())) {
    const File Root = TRY(File::OpenVolume(Device));
    if (const Result<File> Source = Root.Open(u"order", OpenMode::Read)) {
      const Buffer Name = TRY(Source->ReadAll());
      const Order* Found =
          FindIf(Orders, [&](const Order& Entry) { return Entry.Name == AsciiTextIn(Name); });
      return Found != nullptr ? Found->Carry(Root) : EFI_UNSUPPORTED;
    }
  }
  return EFI_NOT_FOUND;
}
