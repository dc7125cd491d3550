#include "shell/framework/binding.h"

#include "base/debug.h"
#include "base/file_handle.h"
#include "base/protocol.h"
#include "shell/framework/build_values.h"
#include "shell/framework/older_shell.h"
#include "shell/framework/output.h"

namespace shell {

constinit EFI_SHELL_PROTOCOL* gShellLibProtocol = nullptr;
constinit EFI_SHELL_PARAMETERS_PROTOCOL* gShellLibParameters = nullptr;
constinit SHELL_ENVIRONMENT2_PROTOCOL* gEfiShellEnvironment2 = nullptr;
constinit SHELL_INTERFACE_PROTOCOL* gEfiShellInterface = nullptr;
constinit SHELL_FILE_FUNCTION_TABLE gFileFunctions{};

namespace {

// Null where the older environment was found on the image itself.
constinit EFI_HANDLE gEnvironment2Handle = nullptr;

template <typename T>
T* OpenOn(EFI_HANDLE Handle, EFI_HANDLE Agent) {
  void* Interface = nullptr;
  const EFI_STATUS Status =
      gBS->OpenProtocol(Handle, &T::Guid, &Interface, Agent, nullptr, EFI_OPEN_PROTOCOL_GET_PROTOCOL);
  return IsError(Status) ? nullptr : static_cast<T*>(Interface);
}

// A protocol that was located and not opened fails to close, which does no harm.
template <typename T>
void Release(T*& Bound, EFI_HANDLE Handle) {
  if (std::exchange(Bound, nullptr) != nullptr) {
    Ignore(gBS->CloseProtocol(Handle, &T::Guid, gImageHandle, nullptr));
  }
}

bool BindEnvironment2On(EFI_HANDLE Handle, EFI_HANDLE ImageHandle) {
  auto* Found = OpenOn<SHELL_ENVIRONMENT2_PROTOCOL>(Handle, ImageHandle);
  const bool Genuine = Found != nullptr && Found->Signature == Found->ExpectedSignature;
  gEfiShellEnvironment2 = Genuine ? Found : nullptr;
  return Genuine;
}

EFI_STATUS ShellLibFindEnvironment2(EFI_HANDLE ImageHandle) {
  if (BindEnvironment2On(ImageHandle, ImageHandle)) {
    return EFI_SUCCESS;
  }
  const Vector<EFI_HANDLE> Handles = TRY(HandlesWith<SHELL_ENVIRONMENT2_PROTOCOL>());
  for (const EFI_HANDLE Handle : Handles) {
    if (BindEnvironment2On(Handle, ImageHandle)) {
      gEnvironment2Handle = Handle;
      return EFI_SUCCESS;
    }
  }
  return EFI_NOT_FOUND;
}

EFI_STATUS BindOlderShell(EFI_HANDLE ImageHandle) {
  if (const EFI_STATUS Status = ShellLibFindEnvironment2(ImageHandle); IsError(Status)) {
    PrintDebugMessage(DEBUG_ERROR, "Status: 0x%08x\r\n", Status);
  }
  gEfiShellInterface = OpenOn<SHELL_INTERFACE_PROTOCOL>(ImageHandle, ImageHandle);
  return gEfiShellEnvironment2 != nullptr && gEfiShellInterface != nullptr ? EFI_SUCCESS : EFI_NOT_FOUND;
}

SHELL_FILE_FUNCTION_TABLE FileFunctionsOf(const EFI_SHELL_PROTOCOL* Shell) {
  if (Shell == nullptr) {
    return {FileHandleFetchInfo, FileHandleStoreInfo,  FileHandleReadData, FileHandleWriteData,
            FileHandleCloseFile, FileHandleDeleteFile, FileHandleTell,     FileHandleSeek,
            FileHandleFlushData, FileHandleQuerySize};
  }
  return {Shell->GetFileInfo, Shell->SetFileInfo, Shell->ReadFile,        Shell->WriteFile,
          Shell->CloseFile,   Shell->DeleteFile,  Shell->GetFilePosition, Shell->SetFilePosition,
          Shell->FlushFile,   Shell->GetFileSize};
}

}  // namespace

EFI_STATUS ShellLibBindProtocols(EFI_HANDLE ImageHandle) {
  gShellLibProtocol = OpenOn<EFI_SHELL_PROTOCOL>(ImageHandle, ImageHandle);
  if (gShellLibProtocol == nullptr) {
    gShellLibProtocol = OrEmpty(LocateProtocol<EFI_SHELL_PROTOCOL>());
  }
  gShellLibParameters = OpenOn<EFI_SHELL_PARAMETERS_PROTOCOL>(ImageHandle, ImageHandle);
  if (gShellLibProtocol == nullptr || gShellLibParameters == nullptr) {
    TRY(BindOlderShell(ImageHandle));
  }
  gFileFunctions = FileFunctionsOf(gShellLibProtocol);
  return EFI_SUCCESS;
}

// The shell's protocols stay on this image for as long as it runs, and a nested shell is an image of its own,
// so a binding to both of them, once made, is the one that binding again would make.
EFI_STATUS ShellLibRebind() {
  if (ShellLibAutoBind) {
    return EFI_SUCCESS;
  }
  if (gShellLibProtocol != nullptr && gShellLibParameters != nullptr) {
    ForgetFetchedMessages();
    return EFI_SUCCESS;
  }
  ShellLibReleaseProtocols();
  return ShellLibBindProtocols(gImageHandle);
}

std::span<const CHAR16* const> ShellLibCommandWords() {
  if (gShellLibParameters != nullptr) {
    return {gShellLibParameters->Argv, gShellLibParameters->Argc};
  }
  if (gEfiShellInterface != nullptr) {
    return {gEfiShellInterface->Argv, gEfiShellInterface->Argc};
  }
  return {};
}

}  // namespace shell

EFI_STATUS ShellLibClearProtocols(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE*) {
  using namespace shell;
  gShellLibProtocol = nullptr;
  gShellLibParameters = nullptr;
  gEfiShellEnvironment2 = nullptr;
  gEfiShellInterface = nullptr;
  gEnvironment2Handle = nullptr;
  return ShellLibAutoBind ? ShellLibBindProtocols(ImageHandle) : EFI_SUCCESS;
}

void ShellLibReleaseProtocols() {
  using namespace shell;
  Release(gEfiShellEnvironment2, gEnvironment2Handle != nullptr ? gEnvironment2Handle : gImageHandle);
  Release(gEfiShellInterface, gImageHandle);
  Release(gShellLibProtocol, gImageHandle);
  Release(gShellLibParameters, gImageHandle);
  gEnvironment2Handle = nullptr;

  // So each command sees the strings, and the language, as they are when it starts.
  ForgetFetchedMessages();
}
