// The messages of pci. Where a message shows a register, the register's offset comes before its value.
#pragma once

#include "shell/commands/debug_common/messages.h"
#include "shell/framework/help_page.h"

namespace shell::pci::Msg {

using namespace debug_common::Msg;

MESSAGE_TABLE;

// The listing and the dump
MESSAGE(ConfigurationError, 594, u"%H%s%N: Handle protocol or configuration error.\r\n");
MESSAGE(BusRangeError, 595, u"%H%s%N: Get next bus range error.\r\n");
MESSAGE(NoBridgeForBus, 596, u"%H%s%N: Cannot find protocol interface for segment %x, bus %x.\r\n");
MESSAGE(CannotReadConfiguration, 597, u"%H%s%N: Cannot read configuration data.\r\n");
MESSAGE(DumpTitle, 598,
        u"%H  PCI Segment %02x Bus %02x Device %02x Func %02x%N [EFI %02x%02x%02x%02x00]\r\n");
MESSAGE(ListHeader, 599, u"   Seg  Bus  Dev  Func\r\n   ---  ---  ---  ----\r\n");
MESSAGE(ListPlace, 600, u"    %E%02x   %02x   %02x    %02x ==> %N");
MESSAGE(ListIds, 601, u"\r\n             Vendor %04x Device %04x Prog Interface %x\r\n");

// The registers of the Express capability
MESSAGE(CapabilityId, 602, u"CapID(%2x):          %E%02x%N");
MESSAGE(NextCapability, 603, u"            NextCap Ptr(%2x):    %E%02x%N\r\n");
MESSAGE(ExpressCapabilities, 604, u"Cap Register(%2x):             %E%04x%N\r\n");
MESSAGE(DeviceCapabilities, 605, u"Device Capabilities(%2x):      %E%08x%N\r\n");
MESSAGE(DeviceControl, 606, u"Device Control(%2x):           %E%04x%N\r\n");
MESSAGE(DeviceStatus, 607, u"Device Status(%2x):            %E%04x%N\r\n");
MESSAGE(LinkCapabilities, 608, u"Link Capabilities(%2x):        %E%08x%N\r\n");
MESSAGE(LinkControl, 609, u"Link Control(%2x):             %E%04x%N\r\n");
MESSAGE(LinkStatus, 610, u"Link Status(%2x):              %E%04x%N\r\n");
MESSAGE(SlotCapabilities, 611, u"Slot Capabilities(%2x):        %E%08x%N\r\n");
MESSAGE(SlotControl, 612, u"Slot Control(%2x):             %E%04x%N\r\n");
MESSAGE(SlotStatus, 613, u"Slot Status(%2x):              %E%04x%N\r\n");
MESSAGE(RootControl, 614, u"Root Control(%2x):             %E%04x%N\r\n");
MESSAGE(RootCapabilities, 615, u"Root Capabilities(%2x):        %E%04x%N\r\n");
MESSAGE(RootStatus, 616, u"Root Status(%2x):              %E%08x%N\r\n");

// What all headers have
MESSAGE(VendorAndDevice, 617, u"Vendor ID(%x): %E%04x%N     Device ID(%x): %E%04x%N\r\n");
MESSAGE(Revision, 618, u"Revision ID(%x): %E%02x%N ");
MESSAGE(SelfTest, 619, u"BIST(%02x): ");
MESSAGE(SelfTestCapable, 620, u"Capable,Return: %E%02x%N\r\n");
MESSAGE(SelfTestIncapable, 621, u" Incapable\r\n");
MESSAGE(CacheLineSize, 622, u"Cache Line Size(%x): %E%02x%N                 ");
MESSAGE(LatencyTimer, 623, u"Latency Timer(%x): %E%02x%N\r\n");
MESSAGE(HeaderType, 624, u"Header Type(%02x):    %E%02x%N, ");
MESSAGE(MultiFunction, 625, u"Multi-function, ");
MESSAGE(SingleFunction, 626, u"Single function, ");
MESSAGE(KindDevice, 627, u"PCI device\r\n");
MESSAGE(KindBridge, 628, u"P2P bridge\r\n");
MESSAGE(KindCardBus, 629, u"CardBus bridge\r\n");
MESSAGE(KindReserved, 630, u"Reserved\r\n");
MESSAGE(Class, 631, u"Class: ");

// A device's header
MESSAGE(DeviceBars, 632, u"Base Address Registers(%x):\r\n");
MESSAGE(DeviceBarColumns, 633,
        u"     Start_Address  Type  Space    Prefetchable?     Size             Limit\r\n");
MESSAGE(NoBars, 634, u"  (None)");
MESSAGE(DeviceRomDisabled, 635, u"\r\nExpansion ROM Disabled(%x)\r\n\r\n");
MESSAGE(DeviceRom, 636, u"\r\nExpansion ROM Base Address(%x): %E%08x%N\r\n\r\n");
MESSAGE(CisPointer, 637, u"Cardbus CIS ptr(%x):   %E%08x%N\r\n");
MESSAGE(SubsystemVendor, 638, u"Sub VendorID(%x):          %E%04x%N      ");
MESSAGE(Subsystem, 639, u"Subsystem ID(%x):      %E%04x%N\r\n");
MESSAGE(DeviceCapabilityPointer, 640, u"Capabilities Ptr(%x):        %E%02x%N\r\n");
MESSAGE(DeviceInterruptLine, 641, u"Interrupt Line(%x):          %E%02x%N      ");
MESSAGE(InterruptPin, 642, u"Interrupt Pin(%x):       %E%02x%N\r\n");
MESSAGE(MinimumGrant, 643, u"Min_Gnt(%x):                 %E%02x%N      ");
MESSAGE(MaximumLatency, 644, u"Max_Lat(%x):             %E%02x%N\r\n");

// A bridge's header
MESSAGE(BridgeBars, 645, u"Base Address Registers(%x):");
MESSAGE(BridgeBarColumns, 646,
        u"     Start_Address  Type  Space    Prefetchable?     Size             Limit\r\n");
MESSAGE(BridgeRomDisabled, 647, u"\r\nNo Expansion ROM(%x)    ");
MESSAGE(BridgeRom, 648, u"\r\nExpansion ROM Base Address(%x): %E%08x%N\r\n");
MESSAGE(BridgeBusColumns, 649, u"\r\n\r\n(Bus Numbers)  Primary(%x)     Secondary(%x)   Subordinate(%x)\r\n");
MESSAGE(BridgeBus, 650, u"               %E%02x%N");
MESSAGE(SecondaryLatencyTimer, 651, u"\r\nSecondary Latency Timer(%x):       %E%02x%N\r\n\r\n");

// A CardBus bridge's header
MESSAGE(CardBusLatencyTimer, 652, u"\r\nCardBus Latency Timer(%x):         %E%02x%N\r\n");
MESSAGE(CardBusWindowColumns, 653,
        u"\r\nResource Type              Type              Base                Limit\r\n");
MESSAGE(CardBusMemoryWindow, 654, u"Mem(%x)      %s          %E%08x%N             %E%08x%N\r\n");
MESSAGE(CardBusIoWindow, 655, u"I/O(%x)      %s          %E%08x%N             %E%08x%N\r\n");
MESSAGE(CardBusInterrupt, 656,
        u"\r\nInterrupt Line(%x):     %E%02x%N             Interrupt Pin(%x):       %E%02x%N\r\n");
MESSAGE(CardBusSubsystem, 657,
        u"\r\nSub VendorID(%x):     %E%04x%N             Subsystem ID(%x):      %E%04x%N\r\n");
MESSAGE(CardBusLegacyBase, 658, u"Optional 16-Bit PC Card legacy Mode Base Address(%x): %E%08x%N\r\n");

// Status
MESSAGE(Status, 659, u"Status(%x): %E%04x%N\r\n");
MESSAGE(SecondaryStatus, 660, u"Secondary Status(%2x): %E%4x%N\r\n");
MESSAGE(HasCapabilities, 661, u"  (04)New Capabilities linked list:   %E%d%N");
MESSAGE(NoFastClock, 662, u"  (05)66MHz Capable:                %EN/A%N\r\n");
MESSAGE(FastClockCapable, 663, u"  (05)66MHz Capable:                  %E%d%N\r\n");
MESSAGE(BackToBackCapable, 664, u"  (07)Fast Back-to-Back Capable:      %E%d%N");

// Base address registers
MESSAGE(NotPrefetchable, 665, u"No     ");
MESSAGE(Prefetchable, 666, u"YES    ");
MESSAGE(IoStart, 667, u"\r\n              %E%04x%N  ");
MESSAGE(Size32, 668, u"        %08x  ");
MESSAGE(Limit32, 669, u"        %08x");
MESSAGE(HalfOf64, 670, u"%08x");
MESSAGE(IoSize, 671, u"%04x              ");
MESSAGE(IoLimit, 672, u"%04x");

// A CardBus bridge's socket and buses
MESSAGE(CardBusSocket, 673, u"\r\nCardBus Socket Registers/ExCA Base Address Register(%x): %E%8x%N\r\n\r\n");
MESSAGE(CardBusBusColumns, 674, u"\r\n(Bus Numbers)  Pci(%x)         CardBus(%x)     Subordinate(%x)\r\n");
MESSAGE(CardBusPciBus, 675, u"               %E%02x%N");
MESSAGE(CardBusOwnBus, 676, u"                %E%02x%N");
MESSAGE(CardBusSubordinateBus, 677, u"                %E%02x%N\r\n");

// Status, from bit 8
MESSAGE(MasterParityError, 678, u"  (08)Master Data Parity Error:       %E%d%N\r\n");
MESSAGE(SelectTiming, 679, u"  (09)DEVSEL timing:           ");
MESSAGE(TimingFast, 680, u"%E    Fast%N");
MESSAGE(TimingMedium, 681, u"%E  Medium%N");
MESSAGE(TimingSlow, 682, u"%E    Slow%N");
MESSAGE(TimingReserved, 683, u"%EReserved%N");
MESSAGE(SignaledTargetAbort, 684, u"  (11)Signaled Target Abort:          %E%d%N\r\n");
MESSAGE(ReceivedTargetAbort, 685, u"  (12)Received Target Abort:          %E%d%N");
MESSAGE(ReceivedMasterAbort, 686, u"  (13)Received Master Abort:          %E%d%N\r\n");
MESSAGE(SignaledSystemError, 687, u"  (14)Signaled System Error:          %E%d%N");
MESSAGE(ReceivedSystemError, 688, u"  (14)Received System Error:          %E%d%N");
MESSAGE(DetectedParityError, 689, u"  (15)Detected Parity Error:          %E%d%N\r\n");

// Command
MESSAGE(Command, 690, u"Command(%x): %E%04x%N\r\n");
MESSAGE(IoEnabled, 691, u"  (00)I/O space access enabled:       %E%d%N");
MESSAGE(MemoryEnabled, 692, u"  (01)Memory space access enabled:    %E%d%N\r\n");
MESSAGE(BusMaster, 693, u"  (02)Behave as bus master:           %E%d%N");
MESSAGE(SpecialCycles, 694, u"  (03)Monitor special cycle enabled:  %E%d%N\r\n");
MESSAGE(WriteAndInvalidate, 695, u"  (04)Mem Write & Invalidate enabled: %E%d%N");
MESSAGE(PaletteSnooping, 696, u"  (05)Palette snooping is enabled:    %E%d%N\r\n");
MESSAGE(AssertParityError, 697, u"  (06)Assert PERR# when parity error: %E%d%N");
MESSAGE(Stepping, 698, u"  (07)Do address/data stepping:       %E%d%N\r\n");
MESSAGE(SystemErrorDriver, 699, u"  (08)SERR# driver enabled:           %E%d%N");
MESSAGE(BackToBackTransactions, 700, u"  (09)Fast back-to-back transact...:  %E%d%N\r\n\r\n");

// Bridge control
MESSAGE(BridgeControl, 701, u"Bridge Control(%x)     %E%04x%N\r\n");
MESSAGE(ParityErrorResponse, 702, u"  (00)Parity Error Response:          %E%d%N");
MESSAGE(SystemErrorEnable, 703, u"  (01)SERR# Enable:                   %E%d%N\r\n");
MESSAGE(IsaEnable, 704, u"  (02)ISA Enable:                     %E%d%N");

// A bridge's windows
MESSAGE(BridgeWindowColumns, 705,
        u"\r\nResource Type                            Base                    Limit\r\n");
MESSAGE(BridgeIoBase, 706, u"I/O(%x)                            %E%08x%N");
MESSAGE(BridgeLimit, 707, u"                 %E%08x%N\r\n");
MESSAGE(BridgeMemoryBase, 708, u"Memory(%x)                         %E%08x%N");
MESSAGE(BridgePrefetchableBase, 709, u"Prefetchable Memory(%x)    %E%08x%08x%N");
MESSAGE(BridgePrefetchableLimit, 710, u"         %E%08x%08x%N\r\n");
MESSAGE(BridgeCapabilityPointer, 711, u"\r\nCapabilities Ptr(%x):   %E%02x%N             \r\n\r\n");
MESSAGE(BridgeInterruptLine, 712, u"\r\nInterrupt Line(%x)      %E%02x%N             ");

// Base address registers for memory
MESSAGE(Start32, 713, u"\r\n          %E%08x%N  ");
MESSAGE(MemoryType, 714, u"Mem   ");
MESSAGE(Space32, 715, u"32 bits  ");
MESSAGE(Start64Upper, 716, u"\r\n  %E%08x");
MESSAGE(Start64Lower, 717, u"%08x%N  ");
MESSAGE(Space64, 718, u"64 bits  ");
MESSAGE(OtherMemoryType, 719, u"Mem            ");

// Bridge control, from bit 3
MESSAGE(VgaEnable, 720, u"  (03)VGA Enable:                     %E%d%N\r\n");
MESSAGE(MasterAbortMode, 721, u"  (05)Master Abort Mode:              %E%d%N");
MESSAGE(SecondaryBusReset, 722, u"  (06)Secondary Bus Reset:            %E%d%N\r\n");
MESSAGE(BackToBackEnable, 723, u"  (07)Fast Back-to-Back Enable:       %E%d%N");
MESSAGE(PrimaryDiscardTimer, 724, u"  (08)Primary Discard Timer:       %E%s%N\r\n");
MESSAGE(SecondaryDiscardTimer, 725, u"  (09)Secondary Discard Timer:     %E%s%N");
MESSAGE(DiscardTimerStatus, 726, u"  (10)Discard Timer Status:           %E%d%N\r\n");
MESSAGE(DiscardTimerErrorEnable, 727, u"  (11)Discard Timer SERR# Enable:     %E%d%N\r\n");
MESSAGE(CardBusReset, 728, u"  (06)CardBus Reset:                  %E%d%N\r\n");
MESSAGE(CardBusInterruptEnable, 729, u"  (07)IREQ/INT Enable:                %E%d%N");
MESSAGE(WritePostingEnable, 730, u"  (10)Write Posting Enable:           %E%d%N\r\n");

// Extended capabilities
MESSAGE(ErrorReporting, 731,
        u"  Advanced Error Reporting\r\n"
        u"    UncorrectableErrorStatus       %08x\r\n"
        u"    UncorrectableErrorMask         %08x\r\n"
        u"    UncorrectableErrorSeverity     %08x\r\n"
        u"    CorrectableErrorStatus         %08x\r\n"
        u"    CorrectableErrorMask           %08x\r\n"
        u"    AdvancedErrorCapAndControl     %08x\r\n"
        u"    HeaderLog1                     %08x\r\n"
        u"    HeaderLog2                     %08x\r\n"
        u"    HeaderLog3                     %08x\r\n"
        u"    HeaderLog4                     %08x\r\n"
        u"    RootErrorCommand               %08x\r\n"
        u"    RootErrorStatus                %08x\r\n"
        u"    ErrorSourceIdentification      %04x\r\n"
        u"    CorrectableErrorSourceIden     %04x\r\n"
        u"    TlpPrefixLog1                  %08x\r\n"
        u"    TlpPrefixLog2                  %08x\r\n"
        u"    TlpPrefixLog3                  %08x\r\n"
        u"    TlpPrefixLog4                  %08x\r\n");
MESSAGE(RootComplexLinkControl, 732,
        u"  Link Control\r\n"
        u"    RootComplexLinkCapabilities    %08x\r\n"
        u"    RootComplexLinkControl         %04x\r\n"
        u"    RootComplexLinkStatus          %04x\r\n");
MESSAGE(LinkDeclaration, 733, u"  Link Declaration\r\n    ElementSelfDescription         %08x\r\n");
MESSAGE(LinkEntry, 734, u"    LinkEntry[%x]                  %08x\r\n");
MESSAGE(SerialNumber, 735, u"  Serial Number\r\n    SerialNumber                   %L16x\r\n");
MESSAGE(PowerBudget, 736,
        u"  Power Budgeting\r\n"
        u"    DataSelect                     %02x\r\n"
        u"    Data                           %08x\r\n"
        u"    PowerBudgetCapability          %02x\r\n");
MESSAGE(AccessControl, 737,
        u"  ACS\r\n"
        u"    CapabilityRegister             %04x\r\n"
        u"    ControlRegister                %04x\r\n");
MESSAGE(EgressControlByte, 738, u"    EgressControlVectorByte[%x]    %02x\r\n");
MESSAGE(LatencyTolerance, 739,
        u"  Latency Tolerance Reporting\r\n"
        u"    MaxSnoopLatency                %04x\r\n"
        u"    MaxNoSnoopLatency              %04x\r\n");
MESSAGE(AlternativeRouting, 740,
        u"  ARI\r\n"
        u"    AriCapability                  %04x\r\n"
        u"    AriControl                     %04x\r\n");
MESSAGE(RegisterBlock, 741,
        u"  RCRB\r\n"
        u"    VendorId                       %04x\r\n"
        u"    DeviceId                       %04x\r\n"
        u"    RcrbCapabilities               %04x\r\n"
        u"    RcrbControl                    %04x\r\n");
MESSAGE(VendorSpecific, 742, u"  VendorSpecific\r\n    VendorSpecificHeader           %04x\r\n");
MESSAGE(PowerAllocation, 743,
        u"  DPA\r\n"
        u"    DpaCapability                  %04x\r\n"
        u"    DpaLatencyIndicator            %04x\r\n"
        u"    DpaStatus                      %04x\r\n"
        u"    DpaControl                     %04x\r\n");
MESSAGE(PowerAllocationEntry, 744, u"    DpaPowerAllocationArray[%x]    %02x\r\n");
MESSAGE(EventCollector, 745,
        u"  Event Collector Endpoint Association\r\n"
        u"    AssociationBitmap              %04x\r\n");
MESSAGE(VirtualChannel, 746,
        u"  Virtual (Multi) Channel Capability\r\n"
        u"    ExtendedVcCount                %08x\r\n"
        u"    PortCapability1                %08x\r\n"
        u"    PortCapability2                %08x\r\n"
        u"    ArbitrationTableOffset         %08x\r\n"
        u"    PortVcControl                  %04x\r\n"
        u"    PortVcStatus                   %04x\r\n");
MESSAGE(VirtualChannelEntry, 747,
        u"  Virtual Channel Capability Extended Item[%x]\r\n"
        u"    ResourceCapability             %08x\r\n"
        u"    ArbitrationTableOffset         %08x\r\n"
        u"    ResourceControl                %08x\r\n"
        u"    ResourceStatus                 %04x\r\n");
MESSAGE(Multicast, 748,
        u"  MultiCast Capability\r\n"
        u"    MultiCastCapability            %04x\r\n"
        u"    MulticastControl               %04x\r\n"
        u"    McBaseAddress                  %L16x\r\n"
        u"    McReceiveAddress               %L16x\r\n"
        u"    McBlockAll                     %L16x\r\n"
        u"    McBlockUntranslated            %L16x\r\n"
        u"    McOverlayBar                   %L16x\r\n");
MESSAGE(ResizableBarEntry, 749,
        u"  Resizeable Bar Capability [%x]\r\n"
        u"    ResizableBarCapability         %08x\r\n"
        u"    ResizableBarControl            %04x\r\n");
MESSAGE(ProcessingHints, 750,
        u"  TPH\r\n"
        u"    TphRequesterCapability         %08x\r\n"
        u"    TphRequesterControl            %04x\r\n"
        u"    TphTable (optional):\r\n");
MESSAGE(SecondaryExpress, 751,
        u"  Secondary PCI Express Extended Capability\r\n"
        u"    LinkControl3                   %08x\r\n"
        u"    LaneErrorStatus                %08x\r\n"
        u"    EqualizationControl:\r\n");

// Help pages, after every message.
HELP_PAGE(PciPage, 778);

}  // namespace shell::pci::Msg
