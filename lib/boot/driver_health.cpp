#include "boot/driver_health.h"

#include "base/console.h"
#include "base/debug.h"
#include "base/language.h"
#include "base/protocol.h"
#include "base/variable.h"
#include "device_path/text.h"
#include "hii/package_view.h"
#include "hii/strings.h"
#include "uefi/driver_model.h"
#include "uefi/form_browser.h"

namespace {

using HealthInfo = Vector<DRIVER_HEALTH_ENTRY>;

// A driver that is never satisfied must not keep the machine from booting.
constexpr UINTN MostRepairPasses = 10;
constexpr UINTN MostReconnectRuns = 10;

constexpr std::array<std::u16string_view, 6> HealthTexts{
    u"Healthy", u"Repair Required",    u"Configuration Required",
    u"Failed",  u"Reconnect Required", u"Reboot Required"};

struct NameSource {
  EFI_GUID Protocol;
  LanguageForm Form;
  ZStringView LanguageVariable;
  std::string_view English;
};

constexpr NameSource ComponentName2{EFI_COMPONENT_NAME2_PROTOCOL::Guid, LanguageForm::Rfc4646,
                                    u"PlatformLang", "en-US"};
constexpr NameSource ComponentName{EFI_COMPONENT_NAME_PROTOCOL::Guid, LanguageForm::Iso639, u"Lang", "eng"};

Result<DRIVER_HEALTH_ENTRY> BmQueryHealth(EFI_HANDLE Driver, EFI_HANDLE Controller, EFI_HANDLE Child) {
  DRIVER_HEALTH_ENTRY Entry{TRY(ProtocolOn<EFI_DRIVER_HEALTH_PROTOCOL>(Driver)), Driver, Controller, Child};
  EFI_DRIVER_HEALTH_HII_MESSAGE* Messages = nullptr;
  const bool WantsDetails = Controller != nullptr;
  TRY(Entry.DriverHealth->GetHealthStatus(Entry.DriverHealth, Controller, Child, &Entry.HealthStatus,
                                          WantsDetails ? &Messages : nullptr,
                                          WantsDetails ? &Entry.HiiHandle : nullptr));
  UINTN Count = 0;
  while (Messages != nullptr && Messages[Count].HiiHandle != nullptr) {
    ++Count;
  }
  Entry.MessageList = Vector<EFI_DRIVER_HEALTH_HII_MESSAGE>::Adopt(Messages, Count);
  return Entry;
}

// Only the driver knows which handles are its controllers and their children.
EFI_STATUS AddControllersOf(EFI_HANDLE Driver, HealthInfo& Entries) {
  const Vector<EFI_HANDLE> Handles = TRY(EveryHandle());
  for (const EFI_HANDLE Controller : Handles) {
    Result<DRIVER_HEALTH_ENTRY> Parent = BmQueryHealth(Driver, Controller, nullptr);
    if (!Parent) {
      continue;
    }
    TRY(Entries.Append(std::move(*Parent)));
    for (const EFI_HANDLE Child : Handles) {
      if (Result<DRIVER_HEALTH_ENTRY> Entry = BmQueryHealth(Driver, Controller, Child)) {
        TRY(Entries.Append(std::move(*Entry)));
      }
    }
  }
  return EFI_SUCCESS;
}

Result<String> NameFromDriver(const DRIVER_HEALTH_ENTRY& Entry) {
  const NameSource& Source =
      HasProtocol(Entry.DriverHealthHandle, ComponentName2.Protocol) ? ComponentName2 : ComponentName;
  auto* Names =
      static_cast<ComponentNameInterface*>(TRY(ProtocolOn(Entry.DriverHealthHandle, Source.Protocol)));
  const AsciiString Chosen = OrEmpty(ReadGlobalAsciiVariable(Source.LanguageVariable));
  const std::optional<std::string_view> Best = PickBestLanguage(AsciiZStringView(Names->SupportedLanguages),
                                                                Source.Form, {Chosen.View(), Source.English});
  if (!Best) {
    return Failure(EFI_UNSUPPORTED);
  }
  const AsciiString Language = TRY(AsciiString::Copy(*Best));
  const CHAR16* Name = nullptr;
  TRY(Names->GetControllerName(Names, Entry.ControllerHandle, Entry.ChildHandle, Language.c_str(), &Name));
  return String::Copy(ZStringView(Name));
}

void BmShowHealthMessages(const DRIVER_HEALTH_ENTRY& Entry) {
  if (Entry.MessageList.empty()) {
    return;
  }
  const String Name = BmHealthControllerName(Entry);
  PrintDebugMessage(DEBUG_INFO, "Controller: %s\n", Name);
  PrintToConsole(u"Controller: %s\n", Name);
  for (const EFI_DRIVER_HEALTH_HII_MESSAGE& Listed : Entry.MessageList) {
    const String Text = OrEmpty(HiiFetchString(Listed.HiiHandle, StringId{Listed.StringId}));
    PrintToConsole(u"  %s\n", Text);
    PrintDebugMessage(DEBUG_INFO, "  %s\n", Text);
  }
}

EFI_STATUS RepairNotify(UINTN Value, UINTN Limit) {
  PrintDebugMessage(DEBUG_INFO, "[BDS]RepairNotify: %d/%d\n", Value, Limit);
  PrintToConsole(u"[BDS]RepairNotify: %d/%d\n", Value, Limit);
  return EFI_SUCCESS;
}

bool NowNeedsConfiguration(const DRIVER_HEALTH_ENTRY& Entry) {
  EFI_DRIVER_HEALTH_STATUS Health = EfiDriverHealthStatusHealthy;
  return !IsError(Entry.DriverHealth->GetHealthStatus(Entry.DriverHealth, Entry.ControllerHandle,
                                                      Entry.ChildHandle, &Health, nullptr, nullptr)) &&
         Health == EfiDriverHealthStatusConfigurationRequired;
}

// Any package list may be the one with the form set.
EFI_STATUS ShowConfigurationForm() {
  const auto* Browser = TRY(LocateProtocol<EFI_FORM_BROWSER2_PROTOCOL>());
  for (const EFI_HII_HANDLE Handle : TRY(HiiCollectPackageListHandles())) {
    if (!IsError(
            Browser->SendForm(Browser, &Handle, 1, &gDriverHealthConfigFormSetGuid, 0, nullptr, nullptr))) {
      return EFI_SUCCESS;
    }
  }
  return EFI_NOT_FOUND;
}

// Tells whether it did anything, and so whether another pass may find something new.
bool RunRepairPass() {
  bool RepairRequired = false;
  bool ConfigurationRequired = false;
  for (const DRIVER_HEALTH_ENTRY& Entry : OrEmpty(EfiBootManagerCollectDriverHealthInfo())) {
    ConfigurationRequired |= Entry.HealthStatus == EfiDriverHealthStatusConfigurationRequired;
    if (Entry.HealthStatus == EfiDriverHealthStatusRepairRequired) {
      RepairRequired = true;
      BmShowHealthMessages(Entry);
      const EFI_STATUS Status = Entry.DriverHealth->Repair(Entry.DriverHealth, Entry.ControllerHandle,
                                                           Entry.ChildHandle, RepairNotify);
      ConfigurationRequired = ConfigurationRequired || (!IsError(Status) && NowNeedsConfiguration(Entry));
    }
  }
  const bool FormShown = ConfigurationRequired && !IsError(ShowConfigurationForm());
  return RepairRequired || FormShown;
}

struct Aftermath {
  bool Reconnected = false;
  bool RebootRequired = false;
};

Aftermath ReconnectControllers() {
  Aftermath Outcome;
  for (const DRIVER_HEALTH_ENTRY& Entry : OrEmpty(EfiBootManagerCollectDriverHealthInfo())) {
    BmShowHealthMessages(Entry);
    Outcome.RebootRequired |= Entry.HealthStatus == EfiDriverHealthStatusRebootRequired;
    if (Entry.HealthStatus != EfiDriverHealthStatusReconnectRequired) {
      continue;
    }
    if (IsError(gBS->DisconnectController(Entry.ControllerHandle, nullptr, nullptr))) {
      Outcome.RebootRequired = true;
    } else {
      Ignore(gBS->ConnectController(Entry.ControllerHandle, nullptr, nullptr, true));
      Outcome.Reconnected = true;
    }
  }
  return Outcome;
}

void LogHealth() {
  const HealthInfo Entries = OrEmpty(EfiBootManagerCollectDriverHealthInfo());
  for (const DRIVER_HEALTH_ENTRY& Entry : Entries) {
    PrintDebugMessage(DEBUG_INFO, "%02d: %s - %s\n", &Entry - Entries.begin(), BmHealthControllerName(Entry),
                      Entry.HealthStatus < HealthTexts.size() ? HealthTexts[Entry.HealthStatus] : u"");
  }
}

}  // namespace

Result<HealthInfo> EfiBootManagerCollectDriverHealthInfo() {
  HealthInfo Entries;
  for (const EFI_HANDLE Driver : OrEmpty(HandlesWith<EFI_DRIVER_HEALTH_PROTOCOL>())) {
    if (Result<DRIVER_HEALTH_ENTRY> Whole = BmQueryHealth(Driver, nullptr, nullptr)) {
      TRY(Whole->HealthStatus == EfiDriverHealthStatusHealthy ? Entries.Append(std::move(*Whole))
                                                              : AddControllersOf(Driver, Entries));
    }
  }
  return Entries;
}

String BmHealthControllerName(const DRIVER_HEALTH_ENTRY& Entry) {
  if (Result<String> Name = NameFromDriver(Entry)) {
    return std::move(*Name);
  }
  const Result<DevicePathView> Path =
      DevicePathOfHandle(Entry.ChildHandle != nullptr ? Entry.ChildHandle : Entry.ControllerHandle);
  return Path ? OrEmpty(DevicePathToText(*Path)) : String();
}

void BmRunHealthRepair() {
  if (gDriverHealthConfigFormSetGuid == EFI_GUID{}) {
    return;
  }
  bool RebootRequired = false;
  for (UINTN Run = 0; Run < MostReconnectRuns; ++Run) {
    for (UINTN Pass = 0; Pass < MostRepairPasses && RunRepairPass(); ++Pass) {
    }
    const Aftermath Outcome = ReconnectControllers();
    RebootRequired |= Outcome.RebootRequired;
    if (!Outcome.Reconnected) {
      break;
    }
  }
  if (DebugCodeBlocksEnabled()) {
    LogHealth();
  }
  if (RebootRequired) {
    PrintDebugMessage(DEBUG_INFO, "[BDS] One of the Driver Health instances requires rebooting.\n");
    gRT->ResetSystem(EfiResetWarm, EFI_SUCCESS, 0, nullptr);
  }
}
