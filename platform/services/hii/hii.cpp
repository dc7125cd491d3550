#include "services/hii/hii.h"

#include "services/common/sole_protocol.h"
#include "services/hii/config_routing.h"
#include "services/hii/database.h"
#include "services/hii/strings.h"

namespace services {
namespace {

constinit SoleProtocol gProtocols[] = {SoleProtocol(gDatabase), SoleProtocol(gStrings),
                                       SoleProtocol(gConfigRouting)};

}  // namespace

EFI_STATUS InstallHii() {
  EFI_HANDLE Home = nullptr;
  for (SoleProtocol& Protocol : gProtocols) {
    Home = TRY(Protocol.Install(Home));
  }
  return EFI_SUCCESS;
}

void RemoveHii() {
  for (SoleProtocol& Protocol : gProtocols) {
    Protocol.Remove();
  }
  RemoveAllPackageLists();
}

}  // namespace services
