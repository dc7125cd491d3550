// Telling which USB device a handle stands for.
#pragma once

#include "base/string.h"
#include "device_path/view.h"
#include "uefi/usb_io.h"

class UsbDevice {
public:
  static Result<UsbDevice> On(EFI_HANDLE Handle);

  const EFI_USB_DEVICE_DESCRIPTOR& Descriptor() const { return mDescriptor; }

  // One of the strings that the descriptor gives the index of.
  Result<String> Text(UINT16 Language, UINT8 Index) const;

  // Both are false for a node of another kind, or one that is too short for its fields.
  bool BmMatchUsbClassNode(DevicePathNode Node) const;
  bool BmMatchUsbWwidNode(DevicePathNode Node) const;

private:
  Result<EFI_USB_INTERFACE_DESCRIPTOR> Interface() const;
  bool SerialNumberEndsWith(ByteSpan Ending) const;

  EFI_USB_IO_PROTOCOL* mUsb = nullptr;
  EFI_USB_DEVICE_DESCRIPTOR mDescriptor{};
};
