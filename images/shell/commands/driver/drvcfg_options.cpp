#include "shell/commands/driver/drvcfg_options.h"

#include "base/language.h"
#include "shell/commands/driver/handle_facts.h"
#include "uefi/console.h"

namespace shell::driver {
namespace {

using Action = EFI_DRIVER_CONFIGURATION_ACTION_REQUIRED;

SHELL_STATUS WaitForEnter(Invocation& Call, const CHAR16* Purpose) {
  Call.Print(Msg::PressEnterTo, Purpose);
  return Call.Ask(PromptPressEnter) ? SHELL_SUCCESS : SHELL_ABORTED;
}

void Stop(const Subject& Device) {
  Ignore(gBS->DisconnectController(Device.Controller, Device.Driver, Device.Child));
  RetireNumbersOfGoneHandles();
}

SHELL_STATUS DrvCfgHandleActionRequired(Invocation& Call, const Subject& Device, Action Required) {
  EFI_HANDLE OnlyDriver[] = {Device.Driver, nullptr};
  switch (Required) {
    case EfiDriverConfigurationActionNone: Call.Print(Msg::ActionNone); break;
    case EfiDriverConfigurationActionStopController:
      Call.Print(Msg::ActionStop);
      TRY(WaitForEnter(Call, u"stop controller"));
      Stop(Device);
      Call.Print(Msg::ActionDone, u"stopped");
      break;
    case EfiDriverConfigurationActionRestartController:
      Call.Print(Msg::ActionRestart, u"controller");
      TRY(WaitForEnter(Call, u"restart controller"));
      Stop(Device);
      Ignore(gBS->ConnectController(Device.Controller, OnlyDriver, nullptr, true));
      Call.Print(Msg::ActionDone, u"restarted");
      break;
    case EfiDriverConfigurationActionRestartPlatform:
      Call.Print(Msg::ActionRestart, u"platform");
      TRY(WaitForEnter(Call, u"restart platform"));
      gRT->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr);
      break;
  }
  return SHELL_SUCCESS;
}

// Carries out a request for one driver. Only what must end the whole command is returned; the failures of
// the driver go into the outcome.
class DriverConfiguration {
public:
  DriverConfiguration(Invocation& Call, const ConfigurationRequest& Request, EFI_HANDLE Driver,
                      SHELL_STATUS& Outcome)
      : mCall(Call), mRequest(Request), mDriver(Driver), mOutcome(Outcome) {}

  SHELL_STATUS Run() {
    const bool IsNewer = HasProtocol<EFI_DRIVER_CONFIGURATION2_PROTOCOL>(mDriver);
    mProtocol = static_cast<DriverConfigurationInterface*>(
        OrEmpty(ProtocolOn(mDriver, IsNewer ? EFI_DRIVER_CONFIGURATION2_PROTOCOL::Guid
                                            : EFI_DRIVER_CONFIGURATION_PROTOCOL::Guid)));
    if (mProtocol == nullptr) {
      mOutcome = SHELL_UNSUPPORTED;
      return SHELL_SUCCESS;
    }
    const AsciiZStringView Supported = mProtocol->SupportedLanguages;
    const auto Best = PickBestLanguage(Supported, IsNewer ? LanguageForm::Rfc4646 : LanguageForm::Iso639,
                                       {mRequest.Language, Supported});
    if (!Best) {
      mOutcome = mCall.Refuse(Msg::MissingFlagValue, u"-l");
      return SHELL_SUCCESS;
    }
    TRY(mLanguage.Assign(*Best));
    const bool ForWholeDriver =
        mRequest.Task == ConfigurationTask::SetOptions && mRequest.Given.Controller == nullptr;
    return ForWholeDriver ? SetDriverOptions() : VisitControllers();
  }

private:
  static Handles LimitedTo(EFI_HANDLE Given, Handles Related) {
    Related.EraseIf([Given](EFI_HANDLE Handle) { return Given != nullptr && Handle != Given; });
    return Related;
  }

  SHELL_STATUS SetDriverOptions() {
    const Handles Controllers = ControllersManagedBy(mDriver);
    if (const std::optional<Action> Required = SetOptions({mDriver, nullptr, nullptr})) {
      for (const EFI_HANDLE Controller : Controllers) {
        TRY(DrvCfgHandleActionRequired(mCall, {mDriver, Controller, nullptr}, *Required));
      }
    }
    return SHELL_SUCCESS;
  }

  SHELL_STATUS VisitControllers() {
    const Subject& Given = mRequest.Given;
    for (const EFI_HANDLE Controller : LimitedTo(Given.Controller, ControllersManagedBy(mDriver))) {
      if (Given.Child == nullptr) {
        TRY(Visit({mDriver, Controller, nullptr}));
      }
      if (Given.Child != nullptr || mRequest.AllChildren) {
        for (const EFI_HANDLE Child : LimitedTo(Given.Child, ChildrenMadeBy(mDriver, Controller))) {
          TRY(Visit({mDriver, Controller, Child}));
        }
      }
    }
    return SHELL_SUCCESS;
  }

  SHELL_STATUS Visit(const Subject& Device) {
    PrintLine(Device);
    std::optional<Action> Required;
    switch (mRequest.Task) {
      case ConfigurationTask::List: mCall.Print(u"\r\n"); break;
      case ConfigurationTask::ForceDefaults: Required = ForceDefaults(Device); break;
      case ConfigurationTask::SetOptions: Required = SetOptions(Device); break;
      case ConfigurationTask::ValidateOptions:
        Report(mProtocol->OptionsValid(mProtocol, Device.Controller, Device.Child), Msg::OptionsValid,
               Msg::OptionsNotValid);
        break;
    }
    return Required ? DrvCfgHandleActionRequired(mCall, Device, *Required) : SHELL_SUCCESS;
  }

  // These two give nothing after a failure.
  std::optional<Action> ForceDefaults(const Subject& Device) {
    Action Required = EfiDriverConfigurationActionNone;
    const EFI_STATUS Status =
        mProtocol->ForceDefaults(mProtocol, Device.Controller, Device.Child, mRequest.DefaultType, &Required);
    return Report(Status, Msg::DefaultsForced, Msg::DefaultsNotForced) ? std::optional(Required)
                                                                       : std::nullopt;
  }

  std::optional<Action> SetOptions(const Subject& Device) {
    Action Required = EfiDriverConfigurationActionNone;
    // The driver has the screen to itself.
    Ignore(gST->ConOut->ClearScreen(gST->ConOut));
    const EFI_STATUS Status =
        mProtocol->SetOptions(mProtocol, Device.Controller, Device.Child, mLanguage.c_str(), &Required);
    Ignore(gST->ConOut->ClearScreen(gST->ConOut));
    PrintLine(Device);
    return Report(Status, Msg::OptionsSet, Msg::OptionsNotSet) ? std::optional(Required) : std::nullopt;
  }

  void PrintLine(const Subject& Device) const {
    const CHAR8* Languages = mProtocol->SupportedLanguages;
    if (Device.Child != nullptr) {
      mCall.Print(Msg::ChildConfigLine, NumberOf(mDriver), NumberOf(Device.Controller),
                  NumberOf(Device.Child), Languages);
    } else if (Device.Controller != nullptr) {
      mCall.Print(Msg::ControllerConfigLine, NumberOf(mDriver), NumberOf(Device.Controller), Languages);
    } else {
      mCall.Print(Msg::DriverConfigLine, NumberOf(mDriver), Languages);
    }
  }

  bool Report(EFI_STATUS Status, StringId Succeeded, StringId Failed) {
    mCall.Print(IsError(Status) ? Failed : Succeeded, Status);
    mOutcome = IsError(Status) ? SHELL_DEVICE_ERROR : mOutcome;
    return !IsError(Status);
  }

  Invocation& mCall;
  const ConfigurationRequest& mRequest;
  EFI_HANDLE mDriver;
  SHELL_STATUS& mOutcome;
  DriverConfigurationInterface* mProtocol = nullptr;
  AsciiString mLanguage;
};

void PrintHeading(const MessagePrinter& Out, const ConfigurationRequest& Request) {
  switch (Request.Task) {
    case ConfigurationTask::List: break;
    case ConfigurationTask::ForceDefaults: Out.Print(Msg::ForceDefaultsHeading, Request.DefaultType); break;
    case ConfigurationTask::ValidateOptions: Out.Print(Msg::ValidateHeading); break;
    case ConfigurationTask::SetOptions: Out.Print(Msg::SetOptionsHeading); break;
  }
}

}  // namespace

SHELL_STATUS DrvCfgRunDriverConfiguration(Invocation& Call, ConfigurationRequest Request) {
  if (Request.Task == ConfigurationTask::SetOptions && Request.AllChildren &&
      Request.Given.Child == nullptr) {
    Request.Task = ConfigurationTask::List;
  }
  PrintHeading(Call, Request);
  const Handles Drivers =
      Request.Given.Driver != nullptr
          ? TRY(Handles::CopyOf({&Request.Given.Driver, 1}))
          : HandleParsingHandlesWithProtocols(
                {&EFI_DRIVER_CONFIGURATION_PROTOCOL::Guid, &EFI_DRIVER_CONFIGURATION2_PROTOCOL::Guid});
  SHELL_STATUS Outcome = Drivers.empty() ? SHELL_NOT_FOUND : SHELL_SUCCESS;
  for (const EFI_HANDLE Driver : Drivers) {
    TRY(DriverConfiguration(Call, Request, Driver, Outcome).Run());
  }
  return Outcome;
}

}  // namespace shell::driver
