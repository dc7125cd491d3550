#include "services/common/sole_protocol.h"

namespace services {

Result<EFI_HANDLE> SoleProtocol::Install(EFI_HANDLE Home) {
  if (mHandle != nullptr) {
    return Failure(EFI_ALREADY_STARTED);
  }
  const auto Holders = HandlesWith(mGuid);
  if (Holders) {
    Home = Holders->front();
    mDisplaced = TRY(ProtocolOn(Home, mGuid));
    TRY(gBS->ReinstallProtocolInterface(Home, &mGuid, mDisplaced, mOurs));
  } else if (Holders.error() == EFI_NOT_FOUND) {
    mDisplaced = nullptr;
    TRY(gBS->InstallProtocolInterface(&Home, &mGuid, EFI_NATIVE_INTERFACE, mOurs));
  } else {
    return Failure(Holders.error());
  }
  return mHandle = Home;
}

void SoleProtocol::Remove() {
  const EFI_HANDLE Handle = std::exchange(mHandle, nullptr);
  if (Handle != nullptr) {
    Ignore(mDisplaced != nullptr ? gBS->ReinstallProtocolInterface(Handle, &mGuid, mOurs, mDisplaced)
                                 : gBS->UninstallProtocolInterface(Handle, &mGuid, mOurs));
  }
}

}  // namespace services
