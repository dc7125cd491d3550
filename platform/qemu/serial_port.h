// A PC serial port with nothing plugged in: Serial(0)/Uart(115200,8,N,1). It keeps its settings. The
// machine's one real UART is the console, which a change of settings must not disturb.
#pragma once

#include "uefi/types.h"

namespace qemu {

EFI_STATUS InstallSerialPort();

}  // namespace qemu
