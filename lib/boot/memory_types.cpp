#include "boot/memory_types.h"

#include "base/debug.h"
#include "boot/variable_report.h"
#include "firmware/hob.h"

namespace {

constexpr ZStringView VariableName = u"MemoryTypeInformation";
constexpr bool ResetOnMemoryTypeChange = false;
constexpr UINT32 FewestPages = 4;

bool VariableExists() {
  UINTN Size = 0;
  return gRT->GetVariable(VariableName.c_str(), &gMemoryTypeInfoVariableGuid, nullptr, &Size, nullptr) ==
         EFI_BUFFER_TOO_SMALL;
}

// Nothing but its terminator bounds this list.
std::optional<UINT32> PagesNeeded(const MemoryTypeInformation* Current, EFI_MEMORY_TYPE Type) {
  for (; Current->Type != EfiMaxMemoryType; ++Current) {
    if (Current->Type == Type) {
      return Current->NumberOfPages;
    }
  }
  return std::nullopt;
}

// A quarter more than was needed. Only a start with default settings gives pages back.
UINT32 PagesForNextStart(UINT32 Previous, UINT32 Current, bool MayShrink) {
  const bool Excessive = Previous > Current + Current / 2;
  const bool Resize = Excessive ? MayShrink : Current > Previous;
  const UINT32 Next = Resize ? Current + Current / 4 : Previous;
  return Next == 0 ? 0 : std::max(Next, FewestPages);
}

// Tells whether it changed an entry.
bool UpdateList(MutableByteSpan List, const MemoryTypeInformation* Current, bool MayShrink) {
  PrintDebugMessage(DEBUG_INFO, "Memory  Previous  Current    Next   \n");
  PrintDebugMessage(DEBUG_INFO, " Type    Pages     Pages     Pages  \n");
  PrintDebugMessage(DEBUG_INFO, "======  ========  ========  ========\n");
  bool Changed = false;
  for (; List.size() >= sizeof(MemoryTypeInformation); List = List.subspan(sizeof(MemoryTypeInformation))) {
    const auto [Type, Previous] = LoadUnaligned<MemoryTypeInformation>(List.data());
    if (Type == EfiMaxMemoryType) {
      break;
    }
    if (const std::optional<UINT32> Needed = PagesNeeded(Current, Type)) {
      const UINT32 Next = PagesForNextStart(Previous, *Needed, MayShrink);
      Changed |= Next != Previous;
      StoreUnaligned(List.data(), MemoryTypeInformation{Type, Next});
      PrintDebugMessage(DEBUG_INFO, "  %02x    %08x  %08x  %08x\n", Type, Previous, *Needed, Next);
    }
  }
  return Changed;
}

}  // namespace

void BmUpdateMemoryTypeInformation(bool Boot) {
  const EFI_BOOT_MODE Mode = GetBootModeFromHobList();
  const auto* Current =
      static_cast<MemoryTypeInformation*>(OrEmpty(FindConfigurationTableByGuid(gMemoryTypeInfoVariableGuid)));
  const std::optional<Hob> Previous = FindFirstGuidHob(gMemoryTypeInfoVariableGuid);
  if (Mode == BOOT_IN_RECOVERY_MODE || Current == nullptr || !Previous) {
    return;
  }

  const bool IsDefault = Mode == BOOT_WITH_DEFAULT_SETTINGS;
  const bool Changed = UpdateList(Previous->GuidData(), Current, IsDefault);
  if (!Changed && !IsDefault && VariableExists()) {
    return;
  }
  if (IsError(BmSetVariableAndReportStatus(VariableName, gMemoryTypeInfoVariableGuid, FirmwareOnlyVariable,
                                           Previous->GuidData()))) {
    PrintDebugMessage(DEBUG_ERROR, "Memory Type Information settings cannot be saved. OS S4 may fail!\n");
  } else if (Changed && Boot && ResetOnMemoryTypeChange) {
    PrintDebugMessage(DEBUG_INFO, "Memory Type Information settings change. Warm Reset!!!\n");
    gRT->ResetSystem(EfiResetWarm, EFI_SUCCESS, 0, nullptr);
  }
}
