#include "boot/driver_health.h"

#include "boot_fixture.h"
#include "hii/string_package.h"
#include "support/stand_in.h"
#include "uefi/driver_model.h"
#include "uefi/form_browser.h"

namespace {

namespace Msg {
MESSAGE_TABLE;
MESSAGE(Unwell, 2, u"Unwell");
}  // namespace Msg

constexpr auto Strings = StringPackages<EnglishOnly, Msg::Table>();

// A driver of one controller, whose state each repair and each form moves on to the next of a script.
class DriverHealth : public BootTest {
public:
  DriverHealth() {
    Self = this;
    mHealth.GetHealthStatus = [](auto*, EFI_HANDLE Asked, EFI_HANDLE Child, EFI_DRIVER_HEALTH_STATUS* State,
                                 EFI_DRIVER_HEALTH_HII_MESSAGE** Messages, auto*) {
      if (Child != nullptr || (Asked != nullptr && Asked != Self->Controller)) {
        return EFI_UNSUPPORTED;
      }
      *State = EFI_DRIVER_HEALTH_STATUS{Self->Script.front()};
      Self->Questions += Asked != nullptr;
      if (Messages != nullptr) {
        const EFI_DRIVER_HEALTH_HII_MESSAGE List[] = {{Self->mStrings, 2}, {Self->mStrings, 99}, {}};
        *Messages = static_cast<EFI_DRIVER_HEALTH_HII_MESSAGE*>(AllocatePoolCopy(sizeof(List), List));
      }
      return EFI_SUCCESS;
    };
    mHealth.Repair = [](auto*, auto, auto, EFI_DRIVER_HEALTH_REPAIR_NOTIFY Notify) {
      Self->Advance('R');
      return Notify(1, 2);
    };
    Driver = Machine().Install(nullptr, mHealth);
    ForgetLeaks();
  }

  void Advance(char Step) {
    Steps += Step;
    if (Script.size() > 1) {
      Script.pop_front();
    }
  }

  std::string Repair(std::deque<UINT32> States) {
    Script = std::move(States);
    BmRunHealthRepair();
    return std::exchange(Steps, "");
  }

  static inline DriverHealth* Self;
  EFI_HANDLE Controller = AddDevice("Pci(1,0)");
  EFI_HANDLE Driver;
  std::deque<UINT32> Script;
  std::string Steps;
  int Questions = 0;

private:
  EFI_HII_HANDLE mStrings = Must(HiiPublishPackages({1}, nullptr, {Strings})).Release();
  EFI_DRIVER_HEALTH_PROTOCOL mHealth{};
};

TEST_F(DriverHealth, AHealthyDriverIsNotAskedAboutItsControllers) {
  EXPECT_EQ(Repair({0}), "");
  EXPECT_EQ(Questions, 0);
  EXPECT_EQ(Must(EfiBootManagerCollectDriverHealthInfo()).size(), 1);
}

TEST_F(DriverHealth, ARepairShowsItsMessagesAndMayLeadToAForm) {
  EFI_FORM_BROWSER2_PROTOCOL Browser{.SendForm = [](auto*, auto*, auto, const EFI_GUID* FormSet, auto...) {
    Self->Advance(*FormSet == gDriverHealthConfigFormSetGuid ? 'F' : '?');
    return EFI_SUCCESS;
  }};
  InstallStandIn(Browser);
  EXPECT_EQ(Repair({1, 2, 0}), "RF");
  EXPECT_EQ(TakeOutput(), "Controller: Pci(0x1,0x0)\n  Unwell\n  \n[BDS]RepairNotify: 1/2\n");
}

TEST_F(DriverHealth, ADriverThatIsNeverSatisfiedDoesNotStopTheBoot) {
  EXPECT_EQ(Repair({1}), std::string(10, 'R'));
  for (const UINT32 State : {2, 3, 4, 77}) {
    Questions = 0;
    EXPECT_EQ(Repair({State}), "");
    EXPECT_EQ(Questions, State == 4 ? 21 : 3);
  }
}

TEST_F(DriverHealth, ARebootIsAWarmReset) {
  EXPECT_EQ(ExpectStop(StopReason::Reset, [&] { Repair({1, 5}); }).ResetType, EfiResetWarm);
}

TEST_F(DriverHealth, AControllerIsNamedByItsDriverInThePlatformLanguage) {
  EXPECT_EQ(BmHealthControllerName({.DriverHealthHandle = Driver, .ControllerHandle = Driver}), u"");
  EFI_COMPONENT_NAME2_PROTOCOL Names{{.GetControllerName =
                                          [](auto*, auto, auto, const CHAR8* Language, const CHAR16** Name) {
                                            *Name =
                                                std::string_view(Language) == "fr-FR" ? u"Disque" : u"Disk";
                                            return EFI_SUCCESS;
                                          },
                                      .SupportedLanguages = "fr-FR;en-US"}};
  Machine().Install(Driver, Names);
  const DRIVER_HEALTH_ENTRY Entry{.DriverHealthHandle = Driver, .ControllerHandle = Controller};
  EXPECT_EQ(BmHealthControllerName(Entry), u"Disk");
  PutGlobal(u"PlatformLang", {'f', 'r'});
  EXPECT_EQ(BmHealthControllerName(Entry), u"Disque");
}

}  // namespace
