// drvdiag: lists or runs the diagnostics of drivers.
#include "shell/commands/driver/arguments.h"
#include "shell/commands/driver/handle_facts.h"
#include "shell/framework/driver_names.h"

namespace shell::driver {
namespace {

constexpr CHAR8 Page[] = {
#embed "drvdiag.man"
};

constexpr COMMAND_SWITCH Switches[] = {{u"-c"}, {u"-s"}, {u"-e"}, {u"-m"}, {u"-l", ArgSwitchValue}};

// None is for a listing.
using Mode = std::optional<EFI_DRIVER_DIAGNOSTIC_TYPE>;

Result<Mode> ModeOption(const Invocation& Call) {
  Mode Chosen;
  for (const auto [Switch, Type] :
       {std::pair{u"-s", EfiDriverDiagnosticTypeStandard}, std::pair{u"-e", EfiDriverDiagnosticTypeExtended},
        std::pair{u"-m", EfiDriverDiagnosticTypeManufacturing}}) {
    if (Call.Has(Switch) && std::exchange(Chosen, Type)) {
      return Call.Refuse(Msg::TooManyArguments);
    }
  }
  return Chosen;
}

// The form of the language decides between the two versions of the protocol: "en-US" or "eng".
EFI_STATUS Diagnose(const Subject& Device, EFI_DRIVER_DIAGNOSTIC_TYPE Type, std::string_view Language) {
  const bool IsNewer = Language.empty() ? HasProtocol<EFI_DRIVER_DIAGNOSTICS2_PROTOCOL>(Device.Driver)
                                        : Language.size() > 2 && Language[2] == '-';
  auto* Diagnostics = static_cast<DriverDiagnosticsInterface*>(
      TRY(ProtocolOn(Device.Driver, IsNewer ? EFI_DRIVER_DIAGNOSTICS2_PROTOCOL::Guid
                                            : EFI_DRIVER_DIAGNOSTICS_PROTOCOL::Guid)));
  const AsciiString Best = TRY(HandleParsingBestLanguage(
      Diagnostics->SupportedLanguages, Language, IsNewer ? LanguageForm::Rfc4646 : LanguageForm::Iso639));
  EFI_GUID* ErrorType = nullptr;  // stays the driver's
  UINTN ReportSize = 0;
  CHAR16* Report = nullptr;
  const EFI_STATUS Status = Diagnostics->RunDiagnostics(Diagnostics, Device.Controller, Device.Child, Type,
                                                        Best.c_str(), &ErrorType, &ReportSize, &Report);
  const Owned<CHAR16> Unread(Report);
  return Status;
}

class Diagnosis {
public:
  Diagnosis(const Invocation& Call, Mode Type, std::string_view Language, const Subject& Given)
      : mCall(Call), mType(Type), mLanguage(Language), mGiven(Given) {}

  // Gives the last failure.
  EFI_STATUS DrvDiagRun() {
    if (mGiven.Child != nullptr && mCall.Has(u"-c")) {
      return EFI_INVALID_PARAMETER;
    }
    const Handles Drivers = TRY(FindDrivers());
    if (!mType) {
      mCall.Print(Msg::DiagnosticsHeading);
    }
    for (const EFI_HANDLE Driver : Drivers) {
      TRY(VisitDriver(Driver));
    }
    return mLastFailure;
  }

private:
  Result<Handles> FindDrivers() const {
    if (mGiven.Driver != nullptr) {
      return Handles::CopyOf({&mGiven.Driver, 1});
    }
    const EFI_GUID& Older = EFI_DRIVER_DIAGNOSTICS_PROTOCOL::Guid;
    const EFI_GUID& Newer = EFI_DRIVER_DIAGNOSTICS2_PROTOCOL::Guid;
    Handles Drivers = HandleParsingHandlesWithProtocols({&Older, &Newer});
    if (Drivers.empty()) {
      mCall.Complain(Msg::ProtocolRequired, u"gEfiDriverDiagnosticsProtocolGuid", Older);
      return mCall.Fail(SHELL_NOT_FOUND, Msg::ProtocolRequired, u"gEfiDriverDiagnostics2ProtocolGuid", Newer);
    }
    return Drivers;
  }

  EFI_STATUS VisitDriver(EFI_HANDLE Driver) {
    const Handles Controllers = mGiven.Controller != nullptr ? TRY(Handles::CopyOf({&mGiven.Controller, 1}))
                                                             : ControllersManagedBy(Driver);
    if (!mType) {
      mCall.Print(Msg::DiagnosableDriver, NumberOf(Driver));
      if (Controllers.empty()) {
        mCall.Print(Msg::NoControllers);
      } else {
        mCall.Print(u"\r\n");
      }
    }
    for (const EFI_HANDLE Controller : Controllers) {
      const Handles Children = mCall.Has(u"-c") ? ChildrenMadeBy(Driver, Controller) : Handles();
      if (Children.empty()) {
        Visit({Driver, Controller, mGiven.Child});
      }
      for (const EFI_HANDLE Child : Children) {
        Visit({Driver, Controller, Child});
      }
    }
    return EFI_SUCCESS;
  }

  void Visit(const Subject& Device) {
    if (!mType) {
      mCall.Print(Msg::DiagnosableDevice, NumberOf(Device.Driver), NumberOf(Device.Controller),
                  NumberOf(Device.Child));
      return;
    }
    const EFI_STATUS Status = Diagnose(Device, *mType, mLanguage);
    mLastFailure = IsError(Status) ? Status : mLastFailure;
    mCall.Print(Msg::TripleResult, u"DrvDiag", NumberOf(Device.Driver), NumberOf(Device.Controller),
                NumberOf(Device.Child), Status);
  }

  const Invocation& mCall;
  Mode mType;
  std::string_view mLanguage;
  Subject mGiven;
  EFI_STATUS mLastFailure = EFI_SUCCESS;
};

SHELL_STATUS DrvDiagCommandHandler(Invocation& Call) {
  const Mode Type = TRY(ModeOption(Call));
  const AsciiString Language = TRY(LanguageOption(Call));
  const Subject Given = TRY(SubjectArguments(Call));
  return ShellStatusOfService(Diagnosis(Call, Type, Language.View(), Given).DrvDiagRun());
}

}  // namespace

constexpr CommandDescription DrvDiagCommand{
    .Name = u"drvdiag",
    .Handler = DrvDiagCommandHandler,
    .Help = {Msg::DrvDiagPage, Page},
    .Switches = Switches,
    .Arguments = AtMost(3),
};

}  // namespace shell::driver
