// smbiosview: shows the firmware's SMBIOS tables, structure by structure or as statistics.
#include "shell/commands/smbios/smbiosview.h"

#include "shell/commands/smbios/decoders/decoders.h"
#include "shell/commands/smbios/entry_points.h"
#include "shell/commands/smbios/layouts.h"
#include "shell/commands/smbios/table.h"
#include "shell/framework/hex_dump.h"

namespace shell::smbios {
namespace {

constexpr CHAR8 Page[] = {
#embed "smbiosview.man"
};

constexpr COMMAND_SWITCH Switches[] = {{u"-t", ArgSwitchValue}, {u"-h", ArgSwitchValue}, {u"-s"}, {u"-a"}};

constexpr EFI_SMBIOS_TYPE AnyType = 254;
constexpr std::string_view ViewRule = "=========================================================";
constexpr std::string_view StatisticsRule = "============================================================";

// -a raises this for the rest of the shell's life.
constinit ShowLevel gShowLevel = SHOW_DETAIL;

struct Query {
  EFI_SMBIOS_TYPE Type = AnyType;
  std::optional<EFI_SMBIOS_HANDLE> Handle;
  bool Statistics = false;
};

Result<Query> ReadQuery(const Invocation& Call) {
  UINTN Given = 0;
  for (const COMMAND_SWITCH& Switch : Switches) {
    if (!Call.Has(Switch.Name)) {
      continue;
    }
    if (Switch.Kind == ArgSwitchValue && !Call.Value(Switch.Name)) {
      return Call.Refuse(Msg::MissingFlagValue, Switch.Name);
    }
    ++Given;
  }
  if (Given > 1) {
    return Call.Refuse(Msg::TooManyArguments);
  }
  Query Wanted{.Statistics = Call.Has(u"-s")};
  if (const auto Type = Call.Value(u"-t")) {
    Wanted.Type = static_cast<EFI_SMBIOS_TYPE>(ShellLibTextToUintn(*Type));
  }
  if (const auto Handle = Call.Value(u"-h")) {
    Wanted.Handle = static_cast<EFI_SMBIOS_HANDLE>(ShellLibTextToUintn(*Handle));
  }
  return Wanted;
}

void PrintQuery(const Report& Out, const Query& Wanted) {
  Out.Print(u"%a\n", ViewRule);
  Out.Print(Msg::QueryTitle);
  if (Wanted.Type == AnyType) {
    Out.Print(Msg::AnyType);
  } else {
    Out.Print(Msg::QueryType, Wanted.Type);
  }
  if (Wanted.Handle) {
    Out.Print(Msg::QueryHandle, *Wanted.Handle);
  } else {
    Out.Print(Msg::AnyHandle);
  }
  Out.Print(Msg::ShowType);
  Out.Print(u"%a\n\n", ShowTypeName(Out.Level()));
}

void SmbiosPrintStructure(const Report& Out, const SmbiosStructure& Structure) {
  Out.At(SHOW_DETAIL).Decode(SmbiosPrintStructureType, Structure.Header.Type);
  Out.Print(Msg::FormattedLength, Structure.Header.Length);
  Out.Print(Msg::StructureHandle, auto(Structure.Header.Handle));
  if (Out.Level() >= SHOW_NORMAL) {
    PrintFields(Out, {Structure.Fields(), Structure.Strings()}, LayoutOf(Structure.Header.Type));
  }
}

void ViewStructure(const Report& Out, const SmbiosStructure& Structure, UINTN Index) {
  Out.Print(u"\n%a\n", ViewRule);
  Out.Print(Msg::StructureTitle, Structure.Header.Type, auto(Structure.Header.Handle));
  Out.Print(Msg::IndexAndLength, Index, Structure.Bytes.size());
  Out.Print(Msg::StructureAddress, static_cast<const void*>(Structure.Bytes.data()));
  ShellCommandHexDump(0, 0, Structure.Bytes);
  if (Out.Level() != SHOW_NONE) {
    SmbiosPrintStructure(Out, Structure);
    Out.Print(u"\n");
  }
}

// The walk goes by position, since handles may repeat.
EFI_STATUS ViewAllOfType(Invocation& Call, const Report& Out, const SmbiosTable& Table,
                         EFI_SMBIOS_TYPE Type) {
  ByteReader Rest(Table.Structures);
  for (UINTN Index = 0; Index < Table.Count && !Rest.AtEnd(); ++Index) {
    const SmbiosStructure Next = TRY(SmbiosStructure::Take(Rest));
    if (Type == AnyType || Type == Next.Header.Type) {
      ViewStructure(Out, Next, Index);
      TRY(Call.CheckBreak());
    }
  }
  return EFI_SUCCESS;
}

EFI_STATUS SmbiosViewStructures(Invocation& Call, const Report& Out, const SmbiosTable& Table,
                                const Query& Wanted) {
  PrintQuery(Out, Wanted);
  if (!Wanted.Handle) {
    TRY(ViewAllOfType(Call, Out, Table, Wanted.Type));
  } else if (const Result<SmbiosStructure> Found = SmbiosGetStructure(Table, *Wanted.Handle)) {
    ViewStructure(Out, *Found, 0);
  }
  Out.Print(u"\n%a\n", ViewRule);
  return EFI_SUCCESS;
}

void SmbiosPrintStatistics(const Report& Out, std::span<const SMBIOS_STATISTICS_ROW> Rows) {
  Out.Print(u"%a\n", StatisticsRule);
  for (const SMBIOS_STATISTICS_ROW& Row : Rows) {
    Out.Print(Msg::RowIndex, Row.Index);
    Out.Print(Msg::RowType, Row.Type);
    Out.Print(Msg::RowHandle, Row.Handle);
    Out.Print(Msg::RowOffset, Row.Offset);
    Out.Print(Msg::RowLength, Row.Length);
    Out.Print(u"\n");
  }
}

template <typename EntryPoint>
EFI_STATUS ShowTable(Invocation& Call, const EntryPoint& Entry, const Query& Wanted) {
  const Report Out(Call, Wanted.Statistics ? SHOW_DETAIL : gShowLevel,
                   {Entry.MajorVersion, Entry.MinorVersion});
  const Result<SmbiosTable> Table = SmbiosMeasureTable(Entry);
  if (!Table) {
    Out.Print(Msg::TableDamaged);
    return Table.error();
  }
  if (!Wanted.Statistics) {
    SmbiosPrintEntryPoint(Out, Entry);
    return SmbiosViewStructures(Call, Out, *Table, Wanted);
  }
  const auto Rows = SmbiosBuildStatistics(*Table);
  if (!Rows) {
    Out.Print(Msg::NoMemoryForStatistics);
    return Rows.error();
  }
  Out.Print(u"\n%a\n", StatisticsRule);
  SmbiosPrintEntryPoint(Out, Entry);
  SmbiosPrintStatistics(Out, *Rows);
  return EFI_SUCCESS;
}

SHELL_STATUS SmbiosViewCommandHandler(Invocation& Call) {
  const Query Wanted = TRY(ReadQuery(Call));
  const auto Entry = FindSmbiosEntryPoint();
  const auto Entry3 = FindSmbios3EntryPoint();
  if (!Entry && !Entry3) {
    Call.Print(Msg::NoTable);
    return SHELL_NOT_FOUND;
  }
  if (Call.Has(u"-a")) {
    gShowLevel = SHOW_ALL;
  }
  const bool Failed = (Entry && IsError(ShowTable(Call, *Entry, Wanted))) ||
                      (Entry3 && IsError(ShowTable(Call, *Entry3, Wanted)));
  return Failed ? SHELL_NOT_FOUND : SHELL_SUCCESS;
}

}  // namespace

constexpr CommandDescription SmbiosViewCommand{
    .Name = u"smbiosview",
    .Handler = SmbiosViewCommandHandler,
    .Help = {Msg::SmbiosViewPage, Page},
    .Switches = Switches,
    .Arguments = Exactly(0),
};

}  // namespace shell::smbios
