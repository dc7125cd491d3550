// The formats of the protocol dumps. A dump is formatted here and printed later, so its colour escapes are
// doubled: "%%H" leaves "%H" in the text.
#pragma once

#include "hii/message.h"

namespace shell::DumpMsg {

MESSAGE_TABLE;
MESSAGE(UnknownDevice, 99, u"UnknownDevice");
MESSAGE(TextOutHeader, 112, u"  Address: %%H%lX%%N Attrib %02x\r\n");
MESSAGE(TextOutMode, 113, u"  %c  mode %d: Col %d Row %d\r\n");
MESSAGE(BridgeParent, 262, u"     ParentHandle..: %%H%lx%%N\r\n");
MESSAGE(BridgeSegment, 263, u"     Segment #.....: %%H%lx%%N\r\n");
MESSAGE(BridgeAttributes, 264, u"     Attributes....: %%H%lx%%N\r\n");
MESSAGE(BridgeSupports, 265, u"     Supports......: %%H%lx%%N\r\n");
MESSAGE(BridgeBusRange, 266, u"      BUS : ");
MESSAGE(BridgeMemoryRange, 267, u"      MEM : ");
MESSAGE(BridgeIoRange, 268, u"      IO  : ");
MESSAGE(BridgeRangeHeader, 269,
        u"      Type  Flag  Base              Limit             Gran\r\n"
        u"      ====  ====  ================  ================  ====\r\n");
MESSAGE(LoadedImage, 270,
        u"     Revision......: %%H0x%08x%%N\r\n"
        u"     ParentHandle..: %%H%lx%%N\r\n"
        u"     SystemTable...: %%H%lx%%N\r\n"
        u"     DeviceHandle..: %%H%lx%%N\r\n"
        u"     FilePath......: %%H%lx%%N\r\n"
        u"     OptionsSize...: %%H%lx%%N\r\n"
        u"     LoadOptions...: %%H%s%%N\r\n"
        u"     ImageBase.....: %%H%lx%%N\r\n"
        u"     ImageSize.....: %%H%Lx%%N\r\n"
        u"     CodeType......: %%H%s%%N\r\n"
        u"     DataType......: %%H%s%%N\r\n"
        u"     Unload........: %%H%lx%%N\r\n");
MESSAGE(GraphicsMode, 271,
        u"     Max Mode............: %%H0x%08x%%N\r\n"
        u"     Current Mode........: %%H0x%08x%%N\r\n"
        u"     Frame Buffer Base...: %%H0x%L016x%%N\r\n"
        u"     Frame Buffer Size...: %%H0x%L016x%%N\r\n"
        u"     Mode Info Size......: %%H0x%L016x%%N\r\n"
        u"     Information\r\n"
        u"       Version...........: %%H0x%08x%%N\r\n"
        u"       Res Hor...........: %%H0x%08x%%N\r\n"
        u"       Res Ver...........: %%H0x%08x%%N\r\n"
        u"       Pixel Format......: %%H%s%%N\r\n"
        u"       Pixels / Scan Line: %%H0x%08x%%N\r\n"
        u"       Pixel Info\r\n"
        u"         RedMask.........: %%H0x%08x%%N\r\n"
        u"         GreenMask.......: %%H0x%08x%%N\r\n"
        u"         BlueMask........: %%H0x%08x%%N\r\n");
MESSAGE(GraphicsResolutions, 272, u"     Supported Resolution List\r\n");
MESSAGE(GraphicsResolution, 273,
        u"       Resolution[%%H%d%%N]:\r\n"
        u"         Res Hor.........: %%H0x%08x%%N\r\n"
        u"         Res Ver.........: %%H0x%08x%%N\r\n");
MESSAGE(EdidDiscoveredSize, 274, u"     EDID Discovered Size : %%H0x%08x%%N\r\n");
MESSAGE(EdidDiscoveredData, 275, u"     EDID Discovered Data :\r\n");
MESSAGE(EdidActiveSize, 276, u"     EDID Active Size : %%H0x%08x%%N\r\n");
MESSAGE(EdidActiveData, 277, u"     EDID Active Data :\r\n");
MESSAGE(AdapterTypesFailed, 278, u"Unable to get supported types - %%H%r%%N\r\n");
MESSAGE(AdapterTypes, 279, u"  Supported Information Types: \r\n");
MESSAGE(AdapterType, 280, u"    Guid[%%H%d%%N] : %g");
MESSAGE(AdapterTypeName, 281, u" - %%B%s%%N\r\n");
MESSAGE(AdapterInformationFailed, 282, u"      Unable to get information - %%H%r%%N\r\n");
MESSAGE(AdapterMediaState, 283, u"    MediaState: %%H0x%08x - %r%%N\r\n");
MESSAGE(AdapterNetworkBoot, 284,
        u"    iSsciIpv4BootCapablity : %%H%d%%N\r\n"
        u"    iScsiIpv6BootCapablity : %%H%d%%N\r\n"
        u"    FCoeBootCapablity      : %%H%d%%N\r\n"
        u"    OffloadCapability      : %%H%d%%N\r\n"
        u"    iScsiMpioCapability    : %%H%d%%N\r\n"
        u"    iScsiIpv4Boot          : %%H%d%%N\r\n"
        u"    iScsiIpv6Boot          : %%H%d%%N\r\n"
        u"    FCoeBoot               : %%H%d%%N\r\n");
MESSAGE(AdapterSanMacAddress, 285, u"    SanMacAddress: %%H%02x-%02x-%02x-%02x-%02x-%02x%%N \r\n");
MESSAGE(AdapterUndiIpv6, 286, u"    UNDI IPv6 Supported: %%H%d%%N \r\n");
MESSAGE(AdapterUnknownType, 287, u"    The 'InformationType' - %%H%g%%N can't be recongnized\r\n");
MESSAGE(FirmwareIdsRepeat, 288, u"  The ImageId value for each Firmware Image is not unique.\r\n");
MESSAGE(FirmwareInfoSize, 289, u"  ImageInfoSize: %%H0x%L016x%%N\r\n");
MESSAGE(FirmwareDescriptorVersion, 290, u"  DescriptorVersion: %%H%d%%N\r\n");
MESSAGE(FirmwareDescriptorCount, 291, u"  DescriptorCount : %%H%d%%N\r\n");
MESSAGE(FirmwareDescriptorSize, 292, u"  DescriptorSize : %%H0x%Lx%%N\r\n");
MESSAGE(FirmwarePackageVersion, 293, u"  PackageVersion : %%H0x%08x%%N\r\n");
MESSAGE(FirmwarePackageName, 294, u"  PackageVersionName : %%H%s%%N\r\n");
MESSAGE(FirmwareImageVersion3, 295,
        u"  ImageInfo[%%H%d%%N]:\r\n"
        u"  =============\r\n"
        u"    ImageIndex                  : %%H%d%%N\r\n"
        u"    ImageTypeId                 : %%H%g%%N\r\n"
        u"    ImageId                     : %%H%L016x%%N\r\n"
        u"    ImageIdName                 : %%H%s%%N\r\n"
        u"    Version                     : %%H0x%08x%%N\r\n"
        u"    VersionName                 : %%H%s%%N\r\n"
        u"    Size                        : %%H0x%L016x%%N\r\n"
        u"    AttributesSupported         : %%H0x%L016x%%N\r\n"
        u"    AttributesSetting           : %%H%s%%N\r\n"
        u"    Compatibilities             : %%H0x%L016x%%N\r\n"
        u"    LowestSupportedImageVersion : %%H0x%08x%%N\r\n"
        u"    LastAttemptVersion          : %%H0x%08x%%N\r\n"
        u"    LastAttemptStatus           : %%H0x%08x%%N\r\n"
        u"    HardwareInstance            : %%H0x%08lx%%N\r\n");
MESSAGE(FirmwareImageVersion1, 296,
        u"  ImageInfo[%%H%d%%N]:\r\n"
        u"  =============\r\n"
        u"    ImageIndex                  : %%H%d%%N\r\n"
        u"    ImageTypeId                 : %%H%g%%N\r\n"
        u"    ImageId                     : %%H%L016x%%N\r\n"
        u"    ImageIdName                 : %%H%s%%N\r\n"
        u"    Version                     : %%H0x%08x%%N\r\n"
        u"    VersionName                 : %%H%s%%N\r\n"
        u"    Size                        : %%H0x%L016x%%N\r\n"
        u"    AttributesSupported         : %%H0x%L016x%%N\r\n"
        u"    AttributesSetting           : %%H%s%%N\r\n"
        u"    Compatibilities             : %%H0x%L016x%%N\r\n");
MESSAGE(FirmwareImageVersion2, 297,
        u"  ImageInfo[%%H%d%%N]:\r\n"
        u"  =============\r\n"
        u"    ImageIndex                  : %%H%d%%N\r\n"
        u"    ImageTypeId                 : %%H%g%%N\r\n"
        u"    ImageId                     : %%H%L016x%%N\r\n"
        u"    ImageIdName                 : %%H%s%%N\r\n"
        u"    Version                     : %%H0x%08x%%N\r\n"
        u"    VersionName                 : %%H%s%%N\r\n"
        u"    Size                        : %%H0x%L016x%%N\r\n"
        u"    AttributesSupported         : %%H0x%L016x%%N\r\n"
        u"    AttributesSetting           : %%H%s%%N\r\n"
        u"    Compatibilities             : %%H0x%L016x%%N\r\n"
        u"    LowestSupportedImageVersion : %%H0x%08x%%N\r\n");

}  // namespace shell::DumpMsg
