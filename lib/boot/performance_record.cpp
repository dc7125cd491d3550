#include "boot/performance_record.h"

#include "base/pe_coff.h"
#include "base/protocol.h"
#include "base/variable.h"
#include "firmware/timer.h"
#include "uefi/driver_model.h"
#include "uefi/loaded_image.h"

constinit std::optional<EFI_PHYSICAL_ADDRESS> gBootPerfAddress;

namespace {

// The time stamp that stands for the timer's start value.
constexpr UINT64 AtTimerStart = 1;

struct Clock {
  TimerCounterProperties Counter = QueryTimerCounterProperties();

  UINT64 TicksPerMillisecond() const { return Counter.Frequency / 1000; }
  UINT64 TicksBetween(UINT64 Start, UINT64 End) const {
    return Counter.EndValue < Counter.StartValue ? Start - End : End - Start;
  }
  UINT64 TicksAt(UINT64 Stamp) const { return Stamp == AtTimerStart ? Counter.StartValue : Stamp; }

  // 0 for one that has not ended.
  UINT32 MillisecondsOf(const PerfMeasurement& Measured) const {
    if (Measured.EndTimeStamp == 0 || TicksPerMillisecond() == 0) {
      return 0;
    }
    const UINT64 Ticks = TicksBetween(TicksAt(Measured.StartTimeStamp), TicksAt(Measured.EndTimeStamp));
    return static_cast<UINT32>(Ticks / TicksPerMillisecond());
  }
};

Result<UINT8*> RecordArea() {
  if (!gBootPerfAddress) {
    const auto Address = TRY(ReadVariableAs<EFI_PHYSICAL_ADDRESS>(u"PerfDataMemAddr", gPerfDataVariableGuid));
    if (Address == 0 || Address > UINT32_MAX) {
      return Failure(EFI_INVALID_PARAMETER);
    }
    gBootPerfAddress = Address;
  }
  return reinterpret_cast<UINT8*>(*gBootPerfAddress);
}

// Of an image, or of the image behind a driver binding.
Result<std::string_view> BmImageNameOfHandle(EFI_HANDLE Handle) {
  if (!HasProtocol<EFI_LOADED_IMAGE_PROTOCOL>(Handle)) {
    Handle = TRY(ProtocolOn<EFI_DRIVER_BINDING_PROTOCOL>(Handle))->ImageHandle;
  }
  const auto* Image = TRY(ProtocolOn<EFI_LOADED_IMAGE_PROTOCOL>(Handle));
  return BmShortImageName(TRY(GetPeCoffDebugFileName(BytesAt(Image->ImageBase, Image->ImageSize))));
}

BOOT_PERF_ENTRY MakeEntry(const PerfSubject& Subject, UINT32 Duration, std::span<const EFI_HANDLE> Handles) {
  const EFI_HANDLE* Handle = FindIf(Handles, [&](EFI_HANDLE Known) { return Known == Subject.Handle; });
  const std::string_view Name =
      Handle != nullptr ? BmImageNameOfHandle(*Handle).value_or(" ") : Subject.Token;
  BOOT_PERF_ENTRY Entry{.Duration = Duration};
  Name.copy(Entry.Token.data(), Entry.Token.size() - 1);
  return Entry;
}

}  // namespace

EFI_STATUS BmWriteBootPerformanceRecord(decltype(PerfMeasureQuery)* Query) {
  if (PerfMeasureIsEnabled()) {
    PerfMeasureEnd({.Token = "BDS"});
  }
  const Clock Timer;
  BOOT_PERF_HEADER Header{.TicksPerMillisecond = Timer.TicksPerMillisecond(),
                          .ElapsedTicks = Timer.TicksBetween(Timer.Counter.StartValue, ReadTimerCounter()),
                          .Signature = Signature32("Perf")};
  UINT8* Area = TRY(RecordArea());
  const Vector<EFI_HANDLE> Handles = TRY(EveryHandle());
  for (auto Next = Query(0); Next && Header.Count < MostBootPerfEntries; Next = Query(Next->NextKey)) {
    if (const UINT32 Duration = Timer.MillisecondsOf(*Next); Duration != 0) {
      StoreUnaligned(Area + sizeof(Header) + Header.Count++ * sizeof(BOOT_PERF_ENTRY),
                     MakeEntry(Next->Subject, Duration, Handles));
    }
  }
  CopyMem(Area, &Header, sizeof(Header));
  return EFI_SUCCESS;
}

std::string_view BmShortImageName(std::string_view DebugFileName) {
  const UINTN Start = DebugFileName.rfind('\\') + 1;  // 0 where there is none
  const UINTN End = DebugFileName.rfind('.');
  return End < Start ? std::string_view() : DebugFileName.substr(Start, End - Start);
}
