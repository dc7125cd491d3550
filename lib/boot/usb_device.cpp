#include "boot/usb_device.h"

#include "base/protocol.h"
#include "uefi/device_path_nodes.h"

namespace {

// The device leaves its class to its interfaces.
constexpr UINT8 ClassPerInterface = 0;

// All ones stand for any value.
template <typename T>
bool Admits(T Wanted, T Actual) {
  return Wanted == static_cast<T>(~T{}) || Wanted == Actual;
}

bool AdmitsClass(const USB_CLASS_DEVICE_PATH& Wanted, UINT8 Class, UINT8 SubClass, UINT8 Protocol) {
  return Admits(Wanted.DeviceClass, Class) && Admits(Wanted.DeviceSubClass, SubClass) &&
         Admits(Wanted.DeviceProtocol, Protocol);
}

// Its whole characters, without a final terminator.
ByteSpan SerialNumberIn(DevicePathNode Node) {
  ByteSpan Text = Node.BytesAfter(sizeof(USB_WWID_DEVICE_PATH));
  Text = Text.first(Text.size() - Text.size() % sizeof(CHAR16));
  const bool Terminated = !Text.empty() && PackedText::In(Text.last(sizeof(CHAR16))).empty();
  return Terminated ? Text.first(Text.size() - sizeof(CHAR16)) : Text;
}

}  // namespace

Result<UsbDevice> UsbDevice::On(EFI_HANDLE Handle) {
  UsbDevice Device;
  Device.mUsb = TRY(ProtocolOn<EFI_USB_IO_PROTOCOL>(Handle));
  TRY(Device.mUsb->UsbGetDeviceDescriptor(Device.mUsb, &Device.mDescriptor));
  return Device;
}

Result<String> UsbDevice::Text(UINT16 Language, UINT8 Index) const {
  CHAR16* Fetched = nullptr;
  TRY(mUsb->UsbGetStringDescriptor(mUsb, Language, Index, &Fetched));
  return String::Adopt(Fetched);
}

Result<EFI_USB_INTERFACE_DESCRIPTOR> UsbDevice::Interface() const {
  EFI_USB_INTERFACE_DESCRIPTOR Found{};
  TRY(mUsb->UsbGetInterfaceDescriptor(mUsb, &Found));
  return Found;
}

bool UsbDevice::BmMatchUsbClassNode(DevicePathNode Node) const {
  const auto Wanted = Node.As<USB_CLASS_DEVICE_PATH>();
  if (!Wanted || !Admits(Wanted->VendorId, mDescriptor.IdVendor) ||
      !Admits(Wanted->ProductId, mDescriptor.IdProduct)) {
    return false;
  }
  if (mDescriptor.DeviceClass != ClassPerInterface) {
    return AdmitsClass(*Wanted, mDescriptor.DeviceClass, mDescriptor.DeviceSubClass,
                       mDescriptor.DeviceProtocol);
  }
  const auto Own = Interface();
  return Own && AdmitsClass(*Wanted, Own->InterfaceClass, Own->InterfaceSubClass, Own->InterfaceProtocol);
}

bool UsbDevice::BmMatchUsbWwidNode(DevicePathNode Node) const {
  const auto Wanted = Node.As<USB_WWID_DEVICE_PATH>();
  if (!Wanted || Wanted->VendorId != mDescriptor.IdVendor || Wanted->ProductId != mDescriptor.IdProduct) {
    return false;
  }
  const auto Own = Interface();
  return Own && Own->InterfaceNumber == Wanted->InterfaceNumber && SerialNumberEndsWith(SerialNumberIn(Node));
}

bool UsbDevice::SerialNumberEndsWith(ByteSpan Ending) const {
  UINT16* Languages = nullptr;
  UINT16 Size = 0;
  if (mDescriptor.StrSerialNumber == 0 || IsError(mUsb->UsbGetSupportedLanguages(mUsb, &Languages, &Size)) ||
      Languages == nullptr) {
    return false;
  }
  return std::ranges::any_of(std::span(Languages, Size / sizeof(UINT16)), [&](UINT16 Language) {
    const Result<String> Serial = Text(Language, mDescriptor.StrSerialNumber);
    return Serial && BytesOf(*Serial).size() >= Ending.size() &&
           SameBytes(BytesOf(*Serial).last(Ending.size()), Ending);
  });
}
