/*
 * Checks the protocol database and the driver model of the simulated firmware. Small drivers open
 * the protocol they need on a controller, may publish a child, and note each start and stop in a
 * shared log. Tests connect, disconnect, replace or seize interfaces and compare the log with the
 * order expected. The last test covers installing several protocols at once, notification of new
 * ones and lookup by device path.
 */
#include "host/core/path_bytes.h"
#include "support/machine_test.h"
#include "uefi/driver_model.h"

namespace {

constexpr EFI_GUID Bus = "11111111-0000-0000-0000-000000000000"_guid;
constexpr EFI_GUID Slot = "22222222-0000-0000-0000-000000000000"_guid;

// Manages controllers that have one protocol, and may make a child that has another.
class Driver : public EFI_DRIVER_BINDING_PROTOCOL {
public:
  Driver(std::string& Log, char Name, UINT32 Rank, const EFI_GUID& Needs, const EFI_GUID* Makes = nullptr)
      : mLog(Log), mName(Name), mNeeds(Needs), mMakes(Makes) {
    Supported = [](auto* This, EFI_HANDLE Controller, auto) { return Self(This).Probe(Controller); };
    Start = [](auto* This, EFI_HANDLE Controller, auto) { return Self(This).Attach(Controller); };
    Stop = [](auto* This, EFI_HANDLE Controller, UINTN Count, const EFI_HANDLE* Children) {
      // A driver here makes at most one child, so the first entry is enough. A count of zero asks
      // it to let go of the controller itself.
      return Self(This).Detach(Controller, Count == 0 ? nullptr : Children[0]);
    };
    // The firmware tries drivers with a higher version first.
    Version = Rank;
    ImageHandle = host::Machine::Current().Install<EFI_DRIVER_BINDING_PROTOCOL>(nullptr, *this);
  }

  bool RefusesToStop = false;

private:
  // The firmware hands back the base pointer it was given; the cast is valid because these
  // callbacks are set only by Driver.
  static Driver& Self(EFI_DRIVER_BINDING_PROTOCOL* This) { return *static_cast<Driver*>(This); }

  EFI_STATUS Open(EFI_HANDLE Controller, EFI_HANDLE For, UINT32 How) {
    void* Interface = nullptr;
    return gBS->OpenProtocol(Controller, &mNeeds, &Interface, ImageHandle, For, How);
  }

  EFI_STATUS Probe(EFI_HANDLE Controller) {
    // Opening as a driver fails while another driver holds the protocol, so a controller in use
    // counts as unsupported. The probe must close it again, or the open in Attach would be
    // refused.
    TRY(Open(Controller, Controller, EFI_OPEN_PROTOCOL_BY_DRIVER));
    return gBS->CloseProtocol(Controller, &mNeeds, ImageHandle, Controller);
  }

  EFI_STATUS Attach(EFI_HANDLE Controller) {
    // Logged before the open, so even an attempt that fails would show.
    mLog += {'+', mName};
    TRY(Open(Controller, Controller, EFI_OPEN_PROTOCOL_BY_DRIVER));
    // Opening the parent's protocol on behalf of the new handle is what records it as a child.
    // Through that link the firmware connects it recursively and later names it to Stop.
    return mMakes == nullptr ? EFI_SUCCESS
                             : Open(Controller, host::Machine::Current().Install(nullptr, *mMakes, nullptr),
                                    EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER);
  }

  EFI_STATUS Detach(EFI_HANDLE Controller, EFI_HANDLE Child) {
    if (RefusesToStop) {
      return EFI_DEVICE_ERROR;
    }
    // The open to close was made for the child or for the controller, depending on the call. A
    // child call returns early and logs nothing, so '-' appears once, when the controller is
    // released.
    TRY(gBS->CloseProtocol(Controller, &mNeeds, ImageHandle, Child != nullptr ? Child : Controller));
    if (Child != nullptr) {
      return gBS->UninstallProtocolInterface(Child, mMakes, nullptr);
    }
    mLog += {'-', mName};
    return EFI_SUCCESS;
  }

  std::string& mLog;
  char mName;
  EFI_GUID mNeeds;
  const EFI_GUID* mMakes;
};

class HostProtocols : public MachineTest {
public:
  std::string TakeLog() { return std::exchange(Log, {}); }

  // Stands before the drivers, which keep a reference to it and are destroyed first.
  std::string Log;
  EFI_HANDLE Controller = Machine().Install(nullptr, Bus, nullptr);
  Driver Older{Log, 'o', 1, Bus};
  Driver Newer{Log, 'n', 2, Bus, &Slot};
  Driver Leaf{Log, 'l', 3, Slot};
};

TEST_F(HostProtocols, DriversStartByVersionOrByChoiceAndStopChildrenFirst) {
  // Newer wins the controller over Older by its version, 2 against 1. Its child carries Slot,
  // which Leaf then takes: "+n+l".
  EXPECT_OK(gBS->ConnectController(Controller, nullptr, nullptr, true));
  EXPECT_EQ(gBS->ConnectController(Controller, nullptr, nullptr, true), EFI_NOT_FOUND);
  // Older does not manage the controller, so this succeeds and stops nothing.
  EXPECT_OK(gBS->DisconnectController(Controller, Older.ImageHandle, nullptr));
  EXPECT_EQ(TakeLog(), "+n+l");
  EXPECT_OK(gBS->DisconnectController(Controller, nullptr, nullptr));
  // The list ends with a null handle. It puts Older first in spite of its lower version, and as
  // Older makes no child, Leaf stays idle.
  const EFI_HANDLE Choice[] = {Older.ImageHandle, nullptr};
  EXPECT_OK(gBS->ConnectController(Controller, Choice, nullptr, true));
  EXPECT_EQ(TakeLog(), "-l-n+o");
}

TEST_F(HostProtocols, AnInterfaceIsTakenFromItsDriverOnlyIfThatStops) {
  EXPECT_OK(gBS->ConnectController(Controller, nullptr, nullptr, true));
  // Reinstalling disconnects the drivers and connects them again, which adds "-l-n+n+l" to the
  // first "+n+l".
  EXPECT_OK(gBS->ReinstallProtocolInterface(Controller, &Bus, nullptr, this));
  EXPECT_EQ(TakeLog(), "+n+l-l-n+n+l");

  void* Interface = nullptr;
  const auto Seize = [&] {
    return gBS->OpenProtocol(Controller, &Bus, &Interface, gImageHandle, nullptr,
                             EFI_OPEN_PROTOCOL_EXCLUSIVE);
  };
  Newer.RefusesToStop = true;
  EXPECT_EQ(Seize(), EFI_ACCESS_DENIED);
  EXPECT_EQ(gBS->UninstallProtocolInterface(Controller, &Bus, this), EFI_ACCESS_DENIED);
  Newer.RefusesToStop = false;
  EXPECT_OK(Seize());
  EXPECT_EQ(Interface, this);
  // The exclusive open makes each driver's probe fail, so no driver is found.
  EXPECT_EQ(gBS->ConnectController(Controller, nullptr, nullptr, true), EFI_NOT_FOUND);
  EXPECT_OK(gBS->CloseProtocol(Controller, &Bus, gImageHandle, nullptr));
  EXPECT_OK(gBS->UninstallProtocolInterface(Controller, &Bus, this));
  // Bus was the last protocol on the handle, so the handle itself is gone and the error is not
  // EFI_UNSUPPORTED.
  EXPECT_EQ(gBS->HandleProtocol(Controller, &Bus, &Interface), EFI_INVALID_PARAMETER);
}

TEST_F(HostProtocols, SeveralInterfacesAreInstalledAllOrNotAtAllAndAnnouncedOnce) {
  // Static because the callback cannot capture, and its context is already taken by the list.
  static void* Registration;
  std::vector<EFI_HANDLE> Announced;
  const auto Collect = [](EFI_EVENT, void* Context) {
    EFI_HANDLE Found = nullptr;
    // Each call yields one handle not yet reported, until none is left.
    for (UINTN Size = sizeof(Found);
         !IsError(gBS->LocateHandle(ByRegisterNotify, nullptr, Registration, &Size, &Found));) {
      static_cast<std::vector<EFI_HANDLE>*>(Context)->push_back(Found);
    }
  };
  EFI_EVENT Event = nullptr;
  ASSERT_OK(gBS->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, Collect, &Announced, &Event));
  ASSERT_OK(gBS->RegisterProtocolNotify(&Slot, Event, &Registration));

  const Bytes Path = host::ExtendPath({}, {HARDWARE_DEVICE_PATH, HW_PCCARD_DP}, {});
  EFI_HANDLE Handle = nullptr;
  const auto Install = [&] {
    return gBS->InstallMultipleProtocolInterfaces(&Handle, &Slot, this, &EFI_DEVICE_PATH_PROTOCOL::Guid,
                                                  Path.data(), nullptr);
  };
  // A failed round must undo whatever it installed. Otherwise a later round would be refused, or
  // more than one handle would be announced.
  ForEachFault(Fault::Allocation, [&] {
    const EFI_STATUS Status = Install();
    EXPECT_EQ(Status, FaultFired() ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS);
  });
  EXPECT_EQ(Announced, std::vector{Handle});
  EXPECT_EQ(Install(), EFI_ALREADY_STARTED);

  ASSERT_OK(gBS->CloseEvent(Event));
  // Bus is not on the handle, so the call fails as a whole. Slot must stay, as the lookup below
  // finds the handle by it.
  EXPECT_EQ(gBS->UninstallMultipleProtocolInterfaces(Handle, &Slot, this, &Bus, this, nullptr),
            EFI_INVALID_PARAMETER);
  const Bytes Longer = host::ExtendPath(host::NodeBytes(host::AsPath(Path)), {MEDIA_DEVICE_PATH, 1}, {});
  const EFI_DEVICE_PATH_PROTOCOL* Rest = host::AsPath(Longer);
  EFI_HANDLE Found = nullptr;
  EXPECT_OK(gBS->LocateDevicePath(&Slot, &Rest, &Found));
  EXPECT_EQ(Found, Handle);
  // The lookup moves Rest past the part that matched, to the node added in Longer.
  EXPECT_EQ(Rest->Type, MEDIA_DEVICE_PATH);
}

}  // namespace
