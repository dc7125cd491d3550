// The real driver, on databases that the tests describe.
#pragma once

#include "firmware/platform_value.h"
#include "support/firmware_volume.h"
#include "support/hex.h"
#include "support/hob_list.h"

using services::PcdImagePlan;
using services::PcdVariable;

inline constexpr EFI_GUID SpaceA{0xA};
inline constexpr EFI_GUID SpaceB{0xB};
inline constexpr EFI_GUID SpaceC{0xC};

class PcdTest : public MachineTest {
protected:
  static Bytes Image(const PcdImagePlan& Plan) { return Copied(Must(services::BuildPcdImage(Plan))); }

  TestHobList& HandOver(ByteSpan Early) {
    return Machine().Attach<TestHobList>(gPcdPeiDatabaseHobGuid, Early);
  }
  void StartWith(const PcdImagePlan& Plan) { ASSERT_OK(StartPcdStore(*this, Image(Plan))); }

  static const PCD_DATABASE_PROTOCOL& Pcd() { return LocatePcdProtocol(); }

  static Bytes ValueOf(UINTN Token) {
    return Copied(BytesAt(Pcd().Read.GetPtr(Token), Pcd().Read.GetSize(Token)));
  }

  static EFI_STATUS SetBuffer(UINTN Token, Bytes Value) {
    UINTN Size = Value.size();
    return Pcd().Write.SetPtr(Token, &Size, Value.data());
  }
};
