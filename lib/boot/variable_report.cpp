#include "boot/variable_report.h"

#include "base/byte_writer.h"
#include "firmware/status_code.h"

namespace {

constexpr EFI_STATUS_CODE_VALUE VariableWriteFailed = 0x03058002;

// The name, with its terminator, and the data follow.
struct FailedWriteReport {
  EFI_GUID VendorGuid;
  UINT64 NameSize;
  UINT64 DataSize;
  EFI_STATUS SetStatus;
  UINT32 Attributes;
  UINT32 Reserved;
};
static_assert(sizeof(FailedWriteReport) == 48);

}  // namespace

EFI_STATUS BmSetVariableAndReportStatus(ZStringView Name, const EFI_GUID& Vendor, UINT32 Attributes,
                                        ByteSpan Data) {
  const EFI_STATUS Status = WriteVariable(Name, Vendor, Attributes, Data);
  if (!IsError(Status) || !ErrorCodeReportingEnabled()) {
    return Status;
  }
  const ByteSpan NameBytes = Name.BytesWithTerminator();
  const FailedWriteReport Header{Vendor, NameBytes.size(), Data.size(), Status, Attributes, 0};
  if (const Result<Buffer> Report =
          ByteWriter().Write(Header).WriteBytes(NameBytes).WriteBytes(Data).Finish()) {
    Ignore(PostStatusCodeWithData(EFI_ERROR_CODE, VariableWriteFailed,
                                  {.DataGuid = &gVariableStatusCodeDataGuid, .Data = *Report}));
  }
  return Status;
}
