#include "shell/core/parameters.h"

#include "base/protocol.h"
#include "base/text.h"
#include "shell/core/environment.h"
#include "shell/core/files/console_files.h"
#include "shell/core/shell_info.h"
#include "uefi/loaded_image.h"

namespace shell {
namespace {

constexpr const EFI_GUID& ParametersGuid = EFI_SHELL_PARAMETERS_PROTOCOL::Guid;

constinit EFI_SHELL_PARAMETERS_PROTOCOL gOwnParameters{};

}  // namespace

EFI_STATUS ArgumentScope::SwapInArguments(std::u16string_view CommandLine, Quotes Handling) {
  const EFI_STATUS Status = SplitParameters(Trim(CommandLine), mTexts, mArgv, Handling);
  TRY(Status == EFI_NOT_FOUND ? EFI_INVALID_PARAMETER : Status);
  Publish();
  return EFI_SUCCESS;
}

EFI_STATUS ArgumentScope::SetProgramName(String Name) {
  if (mArgv.empty()) {
    TRY(mArgv.Append(nullptr));
  }
  mProgramName = std::move(Name);
  mArgv.front() = const_cast<CHAR16*>(mProgramName.c_str());
  Publish();
  return EFI_SUCCESS;
}

void ArgumentScope::Publish() {
  mParameters.Argv = mArgv.empty() ? nullptr : mArgv.data();
  mParameters.Argc = mArgv.size();
}

void ArgumentScope::SwapOutArguments() {
  mParameters.Argv = mOldArgv;
  mParameters.Argc = mOldArgc;
}

EFI_STATUS InstallShellParameters() {
  EFI_SHELL_PARAMETERS_PROTOCOL* Parent = OrEmpty(ProtocolOn<EFI_SHELL_PARAMETERS_PROTOCOL>(gImageHandle));
  if (Parent == nullptr) {
    gOwnParameters = {.StdIn = &ShellStdInFile, .StdOut = &ShellStdOutFile, .StdErr = &ShellStdErrFile};
    TRY(gBS->InstallProtocolInterface(&gImageHandle, &ParametersGuid, EFI_NATIVE_INTERFACE, &gOwnParameters));
  } else {
    gOwnParameters = {.StdIn = Parent->StdIn, .StdOut = Parent->StdOut, .StdErr = Parent->StdErr};
    TRY(gBS->ReinstallProtocolInterface(gImageHandle, &ParametersGuid, Parent, &gOwnParameters));
  }
  ShellInfoObject.NewShellParametersProtocol = &gOwnParameters;
  ShellInfoObject.ParentShellParameters = Parent;
  ShellInfoObject.RootShellInstance = Parent == nullptr;
  return EFI_SUCCESS;
}

void RemoveShellParameters() {
  if (auto* Parent = std::exchange(ShellInfoObject.ParentShellParameters, nullptr)) {
    Ignore(gBS->ReinstallProtocolInterface(gImageHandle, &ParametersGuid, &gOwnParameters, Parent));
  } else {
    Ignore(gBS->UninstallProtocolInterface(gImageHandle, &ParametersGuid, &gOwnParameters));
  }
  ShellInfoObject.NewShellParametersProtocol = nullptr;
}

Result<String> ReadShellCommandLine() {
  const auto* Image = TRY(ProtocolOn<EFI_LOADED_IMAGE_PROTOCOL>(gImageHandle));
  if (Image->LoadOptions != nullptr && Image->LoadOptionsSize != 0) {
    return String::Copy(PackedText::In(BytesAt(Image->LoadOptions, Image->LoadOptionsSize)));
  }
  auto Stored = EnvReadVariable(u"ShellOpt");
  if (StatusOf(Stored) == EFI_NOT_FOUND) {
    return String();
  }
  return TRY(std::move(Stored)).Value;
}

}  // namespace shell
