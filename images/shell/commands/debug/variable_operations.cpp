#include "shell/commands/debug/variable_operations.h"

#include <ranges>

#include "base/variable.h"
#include "shell/commands/debug/hex_text.h"
#include "shell/commands/debug/messages.h"
#include "shell/commands/debug/variable_file.h"
#include "shell/framework/hex_dump.h"
#include "shell/framework/text.h"

namespace shell::debug {
namespace {

using enum DMPSTORE_OPERATION;

// With a '+' before each name.
using AttributeNames = ShortText<sizeof("+NV+RT+BS+HR+AW+AT")>;

AttributeNames VariableAttributeText(UINT32 Attributes) {
  const auto Name = [Attributes](UINT32 Bits, const CHAR8* Text) {
    return (Attributes & Bits) != 0 ? Text : "";
  };
  return AttributeNames(
      u"%a%a%a%a%a%a", Name(EFI_VARIABLE_NON_VOLATILE, "+NV"), Name(EFI_VARIABLE_RUNTIME_ACCESS, "+RT"),
      Name(EFI_VARIABLE_RUNTIME_ACCESS | EFI_VARIABLE_BOOTSERVICE_ACCESS, "+BS"),
      Name(EFI_VARIABLE_HARDWARE_ERROR_RECORD, "+HR"), Name(EFI_VARIABLE_AUTHENTICATED_WRITE_ACCESS, "+AW"),
      Name(EFI_VARIABLE_TIME_BASED_AUTHENTICATED_WRITE_ACCESS, "+AT"));
}

class VariableProcessor {
public:
  VariableProcessor(Invocation& Call, const DmpStoreRequest& Request) : mCall(Call), mRequest(Request) {}

  SHELL_STATUS Run() {
    const SHELL_STATUS Status = mRequest.Operation == Load ? DmpStoreLoadFile() : DmpStoreWalkVariables();
    if (mFound) {
      return Status;
    }
    if (Status == SHELL_OUT_OF_RESOURCES) {
      return mCall.Fail(Status, Msg::OutOfMemory);
    }
    ReportNoMatch();
    return SHELL_NOT_FOUND;
  }

private:
  struct VariableName {
    String Name;
    EFI_GUID Guid;
  };

  bool Matches(ZStringView Name, const EFI_GUID& Guid) const {
    return mRequest.Guid.value_or(Guid) == Guid &&
           (!mRequest.NamePattern || MatchesPattern(Name, *mRequest.NamePattern));
  }

  void NoteOutcome(EFI_STATUS Status) {
    if (Status == EFI_DEVICE_ERROR || Status == EFI_SECURITY_VIOLATION) {
      mStatus = ToShellStatus(Status);
    } else if (IsError(Status)) {
      mStatus = SHELL_NOT_READY;
    }
  }

  // All names are listed first, because deleting a variable would upset the firmware's enumeration.
  SHELL_STATUS DmpStoreWalkVariables() {
    Vector<VariableName> Names;
    const EFI_STATUS Listed = ForEachVariable([&](ZStringView Name, const EFI_GUID& Guid) -> EFI_STATUS {
      TRY(mCall.CheckBreak());
      return Matches(Name, Guid) ? Names.Append({TRY(String::Copy(Name)), Guid}) : EFI_SUCCESS;
    });
    mStatus = IsError(Listed) ? SHELL_DEVICE_ERROR : SHELL_SUCCESS;
    for (const auto& [Name, Guid] : std::views::reverse(Names)) {
      TRY(mCall.CheckBreak());
      mFound = true;
      NoteOutcome(Process(Name, Guid));
    }
    return mStatus;
  }

  EFI_STATUS Process(ZStringView Name, const EFI_GUID& Guid) const {
    const VariableContents Contents = TRY(ReadVariable(Name, Guid));
    const VariableView Variable{Name, Guid, Contents.Attributes, Contents.Data};
    if (mRequest.Operation == Delete) {
      return Remove(Variable);
    }
    if (Variable.Data.empty()) {
      return EFI_SUCCESS;
    }
    if (mRequest.Sfo) {
      mCall.PrintRecord(Msg::VariableRecord, Name, Guid, Variable.Attributes, Variable.Data.size(),
                        TRY(HexTextOf(Variable.Data, u"%02x")));
      return EFI_SUCCESS;
    }
    PrintHeading(Variable);
    if (mRequest.Operation == Save) {
      return DmpStoreAppendRecord(mRequest.File, Variable);
    }
    ShellCommandHexDump(2, 0, Variable.Data);
    return EFI_SUCCESS;
  }

  EFI_STATUS Remove(const VariableView& Variable) const {
    const EFI_STATUS Status = WriteVariable(Variable.Name, Variable.Guid, Variable.Attributes, {});
    if (!mRequest.Sfo) {
      mCall.Print(Msg::VariableDeleted, Variable.Guid, Variable.Name, Status);
    } else if (!IsError(Status)) {
      mCall.PrintRecord(Msg::NameAndGuidRecord, Variable.Name, Variable.Guid);
    }
    return Status;
  }

  // Nothing is set unless the whole file is sound.
  SHELL_STATUS DmpStoreLoadFile() {
    const Result<Buffer> Contents = mRequest.File.ReadAll();
    const auto Loaded = Contents ? ParseVariableFile(*Contents) : Failure(Contents.error());
    if (!Loaded) {
      return mCall.Fail(ToShellStatus(Loaded.error()), Msg::BadVariableFile);
    }
    for (const DMPSTORE_LOADED_VARIABLE& Record : *Loaded) {
      if (Matches(Record.Name, Record.Guid)) {
        mFound = true;
        NoteOutcome(Restore(Record.View()));
      }
    }
    return mStatus;
  }

  EFI_STATUS Restore(const VariableView& Variable) const {
    PrintHeading(Variable);
    const EFI_STATUS Status = WriteVariable(Variable.Name, Variable.Guid, Variable.Attributes, Variable.Data);
    if (IsError(Status)) {
      mCall.Complain(Msg::VariableNotLoaded, Variable.Name, Status);
    }
    return Status;
  }

  void PrintHeading(const VariableView& Variable) const {
    const AttributeNames Names = VariableAttributeText(Variable.Attributes);
    mCall.Print(Msg::VariableHeading, Names.View().empty() ? u"Invalid" : Names.View().After(1),
                Variable.Guid, Variable.Name, Variable.Data.size());
  }

  void ReportNoMatch() const {
    const auto Report = [this](StringId Record, StringId Message, const auto&... Filter) {
      mRequest.Sfo ? mCall.PrintRecord(Record, Filter...) : mCall.Complain(Message, Filter...);
    };
    if (mRequest.NamePattern && mRequest.Guid) {
      mCall.Complain(Msg::NoVariableOfGuidAndName, *mRequest.Guid, *mRequest.NamePattern);
    } else if (mRequest.NamePattern) {
      Report(Msg::NameRecord, Msg::NoVariableOfName, *mRequest.NamePattern);
    } else if (mRequest.Guid) {
      Report(Msg::GuidRecord, Msg::NoVariableOfGuid, *mRequest.Guid);
    } else {
      Report(Msg::EmptyVariableRecord, Msg::NoVariables);
    }
  }

  Invocation& mCall;
  const DmpStoreRequest& mRequest;
  bool mFound = false;
  SHELL_STATUS mStatus = SHELL_SUCCESS;
};

}  // namespace

SHELL_STATUS DmpStoreProcessVariables(Invocation& Call, const DmpStoreRequest& Request) {
  if (Request.Sfo) {
    Call.PrintSfoHeader();
  }
  return VariableProcessor(Call, Request).Run();
}

}  // namespace shell::debug
