// The BIOS characteristics.
#include "shell/commands/smbios/decoders/decoders.h"

namespace shell::smbios {
namespace {

constexpr StringId Characteristics[] = {Msg::ReservedBit,
                                        Msg::ReservedBit,
                                        Msg::UnknownBit,
                                        Msg::NoCharacteristics,
                                        Msg::Isa,
                                        Msg::MicroChannel,
                                        Msg::Eisa,
                                        Msg::Pci,
                                        Msg::PcCard,
                                        Msg::PlugAndPlay,
                                        Msg::Apm,
                                        Msg::Upgradeable,
                                        Msg::Shadowing,
                                        Msg::VlVesa,
                                        Msg::Escd,
                                        Msg::BootFromCd,
                                        Msg::SelectableBoot,
                                        Msg::RomSocketed,
                                        Msg::BootFromPcCard,
                                        Msg::Edd,
                                        Msg::NecFloppy,
                                        Msg::ToshibaFloppy,
                                        Msg::Floppy360,
                                        Msg::Floppy1200,
                                        Msg::Floppy720,
                                        Msg::Floppy2880,
                                        Msg::PrintScreen,
                                        Msg::KeyboardServices,
                                        Msg::SerialServices,
                                        Msg::PrinterServices,
                                        Msg::VideoServices,
                                        Msg::Pc98};

constexpr StringId Extension1[] = {Msg::Acpi,      Msg::UsbLegacy, Msg::Agp,          Msg::I2oBoot,
                                   Msg::Ls120Boot, Msg::ZipBoot,   Msg::Ieee1394Boot, Msg::SmartBattery};

constexpr StringId Extension2[] = {Msg::BootSpecification, Msg::NetworkBootKey, Msg::ContentDistribution,
                                   Msg::Uefi, Msg::VirtualMachine};

void ExplainCharacteristics(const Report& Out, UINT32 Value) {
  Out.PrintSetBits(Value, Characteristics);
  Out.Print(Msg::BiosVendorBits);
  Out.Print(Msg::SystemVendorBits);
}

void ExplainExtension1(const Report& Out, UINT32 Value) { Out.PrintSetBits(Value, Extension1); }

void ExplainExtension2(const Report& Out, UINT32 Value) {
  const UINTN DefinedBits = Out.IsFrom({2, 7}) ? 5 : Out.IsFrom({2, 4}) ? 3 : 2;
  Out.PrintSetBits(Value, std::span(Extension2).first(DefinedBits));
  Out.Print(Msg::FutureBits, DefinedBits);
}

}  // namespace

constexpr Decoder SmbiosPrintBiosCharacteristics =
    ByRules(Msg::BiosCharacteristicsHeader, ExplainCharacteristics);
constexpr Decoder SmbiosPrintBiosCharacteristicsExt1 = ByRules(Msg::Extension1Header, ExplainExtension1);
constexpr Decoder SmbiosPrintBiosCharacteristicsExt2 = ByRules(Msg::Extension2Header, ExplainExtension2);

}  // namespace shell::smbios
