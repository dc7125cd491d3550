/*
 * Checks the firmware library against a simulated machine: status codes, hand-off blocks, required
 * system tables, timer registers and sections of firmware volumes. A test first arranges what the
 * machine offers, then calls the library and compares the status, the bytes or the debug output.
 * The status code test depends on order, since its listener is removed and installed again between
 * posts. What the listener receives passes to the test through a static record.
 */
#include "base/byte_reader.h"
#include "base/tpl.h"
#include "firmware/dxe_services.h"
#include "firmware/file_guids.h"
#include "firmware/hob.h"
#include "firmware/section.h"
#include "firmware/status_code.h"
#include "firmware/timer.h"
#include "host/core/core.h"
#include "support/firmware_volume.h"
#include "support/hex.h"
#include "support/hob_list.h"
#include "support/stand_in.h"

namespace {

constexpr EFI_GUID Name = "11111111-1111-1111-1111-111111111111"_guid;

using FirmwareTest = MachineTest;

TEST_F(FirmwareTest, StatusCodesReachAListenerThatComesLateAtAnyPriority) {
  static Bytes Record;
  // The listener is a plain function pointer, so its lambda can capture nothing and Record has to
  // be static.
  static EFI_STATUS_CODE_RUNTIME_PROTOCOL Listener{
      [](UINT32, UINT32, UINT32, const EFI_GUID* Caller, const EFI_STATUS_CODE_DATA* Data) {
        EXPECT_EQ(*Caller, gSetupAppImageGuid);
        // The bytes are copied during the call, header included, so that the checks below don't
        // depend on how long the caller keeps Data.
        Record = Data != nullptr ? Copied(BytesAt(Data, Data->HeaderSize + Data->Size)) : Bytes();
        return EFI_WARN_STALE_DATA;
      }};
  gStatusCodeProtocol = nullptr;
  InstallStandIn(Listener);
  // With the pointer cleared and the protocol uninstalled, the first post finds nobody. Once the
  // listener is installed again the next post reaches it, so an earlier failure is not remembered.
  ASSERT_OK(
      gBS->UninstallProtocolInterface(Must(HandlesWith(Listener.Guid)).front(), &Listener.Guid, &Listener));
  EXPECT_EQ(PostStatusCode(EFI_PROGRESS_CODE, 1), EFI_UNSUPPORTED);

  InstallStandIn(Listener);
  EXPECT_EQ(PostStatusCode(EFI_ERROR_CODE | EFI_ERROR_MINOR, 1), EFI_WARN_STALE_DATA);
  // Type 4 is none of the progress, error and debug types, so it is refused although a listener is
  // present.
  EXPECT_EQ(PostStatusCode(4, 1), EFI_UNSUPPORTED);
  Ignore(PostStatusCodeWithData(EFI_ERROR_CODE, 1, {.DataGuid = &Name, .Data = Hex("aabb")}));
  // Header size 0x14 is 20 bytes, data size is 2, then come the 16 bytes of Name and the data
  // itself.
  EXPECT_EQ(Record, Hex("1400 0200" + std::string(32, '1') + "aabb"));
  EXPECT_EQ(PostStatusCodeWithData(EFI_DEBUG_CODE, 1, {.Data = Bytes(493)}), EFI_WARN_STALE_DATA);

  // The raised level lasts to the end of the test. Here 492 bytes and the 20-byte header, 512
  // together, still go out, while 493 are refused, though the same 493 passed at the ordinary
  // level above.
  const RaisedTpl High(TPL_HIGH_LEVEL);
  EXPECT_EQ(PostStatusCodeWithData(EFI_DEBUG_CODE, 1, {.Data = Bytes(492)}), EFI_WARN_STALE_DATA);
  EXPECT_EQ(ReadAt<EFI_GUID>(Record, 4), EFI_STATUS_CODE_SPECIFIC_DATA_GUID);
  EXPECT_EQ(PostStatusCodeWithData(EFI_DEBUG_CODE, 1, {.Data = Bytes(493)}), EFI_OUT_OF_RESOURCES);
  EXPECT_EQ(TakeDebugOutput(), "Status code extended data is too large to be reported!\r\n");
}

TEST_F(FirmwareTest, AHandOffBlockIsFoundByNameUnlessALengthIsImpossible) {
  auto& List = Machine().Attach<TestHobList>(Name, Hex("0102030405060708"));
  List.Head().HandOff.BootMode = 0x11;
  ASSERT_OK(HobListConstructor(gImageHandle, gST));
  EXPECT_EQ(GetBootModeFromHobList(), 0x11U);
  EXPECT_EQ(Copied(FindFirstGuidHob(Name).value().GuidData()), Hex("0102030405060708"));
  EXPECT_FALSE(FindFirstGuidHob(EFI_GLOBAL_VARIABLE));

  // Lengths 0 and 4 are less than the 8-byte block header. 16 and 48 are multiples of eight but
  // shorter than the 56-byte hand-off table, and 0xFFF8 reaches far past this small list.
  for (const UINT16 Length : std::array<UINT16, 5>{0, 4, 16, 48, 0xFFF8}) {
    List.Head().Block.Header.HobLength = Length;
    EXPECT_FALSE(FindFirstGuidHob(Name)) << Length;
  }
}

TEST_F(FirmwareTest, WhatNoPlatformMayLackIsAsserted) {
  // Installing a null table under a GUID removes its entry, so the constructors below look for
  // tables that are absent.
  ASSERT_OK(gBS->InstallConfigurationTable(&EFI_HOB_LIST_GUID, nullptr));
  ASSERT_OK(gBS->InstallConfigurationTable(&EFI_DXE_SERVICES_TABLE_GUID, nullptr));
  Machine().Internals().TimerFrequency = 0;
  for (EntryRoutine* Constructor : {HobListConstructor, DxeServicesTableConstructor, ArchTimerConstructor}) {
    ExpectAssertion([&] { Ignore(Constructor(gImageHandle, gST)); });
  }
}

TEST_F(FirmwareTest, OnlyTheTimersOwnRegistersAreRead) {
  EXPECT_EQ(ArchTimerReadReg(TimerRegister::Frequency), QueryTimerCounterProperties().Frequency);
  EXPECT_TRUE(ArchTimerReadReg(TimerRegister::VirtualOffset));
  // Both values give no result, but the debug text tells them apart: 12 is known as a hypervisor
  // register, while 15 is unknown and printed as F.
  EXPECT_FALSE(ArchTimerReadReg(TimerRegister{12}));
  EXPECT_FALSE(ArchTimerReadReg(TimerRegister{15}));
  EXPECT_EQ(TakeDebugOutput(),
            "The register is related to Hypervisor Mode. Can't perform requested operation\r\n "
            "Unknown ARM Generic Timer register F. \r\n ");
}

TEST_F(FirmwareTest, SectionsAreReadByTypeAndInstanceFromWhicheverVolumeHasThem) {
  EXPECT_EQ(StatusOf(ReadSectionFromAnyFv({Name, EFI_SECTION_RAW})), EFI_NOT_FOUND);
  const EFI_HANDLE Empty = Machine().Attach<TestFirmwareVolume>().Handle();
  auto& Volume = Machine().Attach<TestFirmwareVolume>();
  Volume.With(Name, EFI_SECTION_RAW, Hex("01")).With(Name, EFI_SECTION_PE32, Hex("02"));
  Volume.With(Name, EFI_SECTION_RAW, Hex("03"));

  // Instances count from zero and within one type: the RAW sections are 01 and 03, so instance 1
  // is 03 and the PE32 between them is not counted.
  EXPECT_EQ(Copied(Must(ReadSectionFromAnyFv({Name, EFI_SECTION_RAW, 1}))), Hex("03"));
  // A request for a TE section is answered with the PE32 one when the file has no TE. The PIC
  // request below gets no such substitute.
  EXPECT_EQ(Copied(Must(ReadSectionFromFvHandle(Volume.Handle(), {Name, EFI_SECTION_TE}))), Hex("02"));
  EXPECT_EQ(StatusOf(ReadSectionFromFvHandle(Volume.Handle(), {Name, EFI_SECTION_PIC})), EFI_NOT_FOUND);
  for (const EFI_HANDLE Other : {Empty, gImageHandle, EFI_HANDLE{}}) {
    EXPECT_EQ(StatusOf(ReadSectionFromFvHandle(Other, {Name, EFI_SECTION_RAW})), EFI_NOT_FOUND);
  }
}

}  // namespace
