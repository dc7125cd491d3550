#include "fat_times/doubled_months.h"

namespace fat_times {
namespace {

constexpr UINT8 December = 12;

void MendDoubledMonth(EFI_TIME& Time) {
  if (Time.Month % 2 == 0 && Time.Month >= 2 && Time.Month <= 2 * December) {
    Time.Month /= 2;
  }
}

}  // namespace

void MendDoubledMonths(EFI_FILE_INFO& Info) {
  MendDoubledMonth(Info.CreateTime);
  MendDoubledMonth(Info.LastAccessTime);
  MendDoubledMonth(Info.ModificationTime);
}

}  // namespace fat_times
