// The serial ports that can be consoles, and the device paths that name them in the console variables.
#pragma once

#include "boot/instances.h"
#include "setup_app/maintenance/com_settings.h"

namespace setup {

// Indexed by ComSettingId.
using ComValues = std::array<UINT64, ComSettingCount>;

struct BMM_TERMINAL_INFO {
  // The port's path with these settings in it, and then the node of the terminal type.
  Result<DevicePath> InstanceWith(const ComValues& Settings) const;

  UINT32 Uid = 0;
  DevicePath Port;
  ComValues Values{};
};

using Terminals = Vector<BMM_TERMINAL_INFO>;

// In the order of their UIDs, with the settings that the ports have now.
Result<Terminals> BmmBuildTerminalMenu();

// Takes the UART settings of a console variable's instances, each for the port with its UID.
void BmmTerminalsFromConsoleVariable(Terminals& Ports, const DeviceInstances& Instances);

bool BmmIsTerminalPath(DevicePathView Path);

}  // namespace setup
