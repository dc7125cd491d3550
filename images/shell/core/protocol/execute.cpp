#include "shell/core/protocol/execute.h"

#include <optional>

#include "base/protocol.h"
#include "shell/core/environment.h"
#include "shell/core/parameters.h"
#include "shell/core/pipeline.h"
#include "shell/core/protocol/mappings.h"
#include "shell/core/protocol/paths.h"
#include "shell/core/shell_info.h"
#include "shell/framework/build_values.h"
#include "shell/framework/text.h"
#include "uefi/loaded_image.h"

namespace shell {
namespace {

// Another environment for one run. The old one comes back when this is destroyed.
class EnvironmentScope : Pinned {
public:
  ~EnvironmentScope() {
    if (mSaved) {
      Ignore(EnvReplaceAll(std::move(*mSaved)));
      FollowCwdVariable();
    }
  }

  // Null leaves the environment as it is.
  EFI_STATUS Apply(const CHAR16* const* Environment) {
    if (Environment == nullptr) {
      return EFI_SUCCESS;
    }
    mSaved = TRY(EnvCollectVariables());
    return EnvSetFromStrings(Environment);
  }

private:
  std::optional<EnvironmentList> mSaved;
};

bool ShellNestingAllowed() {
  if (!ShellInfoObject.ShellInitSettings.NoNest) {
    return true;
  }
  const Result<ENV_VAR_ENTRY> NoNesting = EnvReadVariable(u"nonesting");
  return !NoNesting || !SameName(NoNesting->Value, u"True");
}

EFI_STATUS ExecuteInThisShell(std::u16string_view CommandLine, const CHAR16* const* Environment,
                              EFI_STATUS* StatusCode) {
  EnvironmentScope Variables;
  TRY(Variables.Apply(Environment));
  return ExecuteCommandLine(CommandLine, StatusCode);
}

EFI_STATUS GiveArguments(ArgumentScope& Arguments, DevicePathView Path, std::u16string_view Line) {
  TRY(Arguments.SwapInArguments(Line));
  Result<String> FullName = FilePathOf(Path);
  return FullName ? Arguments.SetProgramName(std::move(*FullName)) : EFI_SUCCESS;
}

}  // namespace

Result<ImageExit> ShellExecuteImage(EFI_HANDLE ParentImage, DevicePathView Path,
                                    std::u16string_view CommandLine, const CHAR16* const* Environment) {
  // The image is free to write to its load options.
  const String Line = TRY(String::Copy(CommandLine));

  // An image that may not be started is loaded nonetheless, and has a handle.
  EFI_HANDLE Image = nullptr;
  ScopeExit Unload([&] {
    if (Image != nullptr) {
      Ignore(gBS->UnloadImage(Image));
    }
  });
  TRY(gBS->LoadImage(false, ParentImage, Path.Raw(), nullptr, 0, &Image));
  EFI_LOADED_IMAGE_PROTOCOL* Loaded = TRY(ProtocolOn<EFI_LOADED_IMAGE_PROTOCOL>(Image));
  if (Loaded->ImageCodeType != EfiLoaderCode) {
    PrintCoreMessage(CoreMsg::NotAnApplication);
    return ImageExit{EFI_UNSUPPORTED};
  }
  Loaded->LoadOptions = const_cast<CHAR16*>(Line.c_str());
  Loaded->LoadOptionsSize = static_cast<UINT32>(Line.View().BytesWithTerminator().size());

  EnvironmentScope Variables;
  TRY(Variables.Apply(Environment));
  const EFI_SHELL_PARAMETERS_PROTOCOL& Own = *ShellInfoObject.NewShellParametersProtocol;
  EFI_SHELL_PARAMETERS_PROTOCOL Parameters{nullptr, 0, Own.StdIn, Own.StdOut, Own.StdErr};
  ArgumentScope Arguments(Parameters);
  TRY(GiveArguments(Arguments, Path, Line));
  const InstalledProtocol Installed = TRY(InstalledProtocol::Install(Image, Parameters));

  Unload.Dismiss();
  const EFI_STATUS StartStatus = gBS->StartImage(Image, nullptr, nullptr);

  // The image may have been a shell, with a cache of its own.
  Ignore(EnvCacheInit());
  FollowCwdVariable();
  return ImageExit{StartStatus};
}

EFI_STATUS Execute(const EFI_HANDLE* ParentImageHandle, const CHAR16* CommandLine,
                   const CHAR16* const* Environment, EFI_STATUS* StatusCode) {
  if (PcdShellSupportLevel == 0) {
    return EFI_UNSUPPORTED;
  }
  if (!ShellNestingAllowed()) {
    return ExecuteInThisShell(ZStringView(CommandLine), Environment, StatusCode);
  }
  if (ParentImageHandle == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  const DevicePath Path =
      TRY(JoinDevicePaths(ShellInfoObject.ShellImageDevicePath, ShellInfoObject.ShellImageFilePath));
  const String Line = TRY(String::Join({u"Shell.efi -_exit ", ZStringView(CommandLine)}));
  const ImageExit Exit = TRY(ShellExecuteImage(*ParentImageHandle, Path, Line, Environment));
  if (StatusCode != nullptr) {
    *StatusCode = Exit.Status;
  }
  return EFI_SUCCESS;
}

}  // namespace shell
