#include "shell/commands/smbios/entry_points.h"

#include "shell/framework/hex_dump.h"

namespace shell::smbios {
namespace {

// Here and below, the wider members of a packed entry point are copied, since a reference must be aligned.
template <typename EntryPoint>
void PrintIdentity(const Report& Out, StringId Title, const EntryPoint& Entry) {
  Out.Print(Title);
  Out.Print(Msg::Anchor, TextIn(Entry.AnchorString));
  Out.Print(Msg::Checksum, Entry.EntryPointStructureChecksum);
  Out.Print(Msg::EntryPointLength, Entry.EntryPointLength);
  Out.Print(Msg::Version, Entry.MajorVersion, Entry.MinorVersion);
}

void PrintEnd(const Report& Out) {
  if (Out.Level() != SHOW_NONE) {
    Out.Print(u"\n");
  }
}

}  // namespace

void SmbiosPrintEntryPoint(const Report& Out, const SMBIOS_TABLE_ENTRY_POINT& Entry) {
  if (Out.Level() >= SHOW_NORMAL) {
    PrintIdentity(Out, Msg::EntryPointTitle, Entry);
    Out.Print(Msg::StructureCount, auto(Entry.NumberOfSmbiosStructures));
    Out.Print(Msg::LargestStructure, auto(Entry.MaxStructureSize));
    Out.Print(Msg::TableAddress, auto(Entry.TableAddress));
    Out.Print(Msg::TableLength, auto(Entry.TableLength));
  }
  if (Out.Level() >= SHOW_DETAIL) {
    Out.Print(Msg::EntryPointRevision, Entry.EntryPointRevision);
    Out.Print(Msg::BcdRevision, Entry.SmbiosBcdRevision);
    Out.Print(Msg::IntermediateAnchor, TextIn(Entry.IntermediateAnchorString));
    Out.Print(Msg::IntermediateChecksum, Entry.IntermediateChecksum);
    Out.Print(Msg::FormattedArea);
    ShellCommandHexDump(2, 0, Entry.FormattedArea);
  }
  PrintEnd(Out);
}

void SmbiosPrintEntryPoint(const Report& Out, const SMBIOS_TABLE_3_0_ENTRY_POINT& Entry) {
  if (Out.Level() >= SHOW_NORMAL) {
    PrintIdentity(Out, Msg::EntryPoint3Title, Entry);
    Out.Print(Msg::DocRevision, Entry.DocRev);
    Out.Print(Msg::TableMaximumSize, auto(Entry.TableMaximumSize));
    Out.Print(Msg::TableAddress, auto(Entry.TableAddress));
  }
  if (Out.Level() >= SHOW_DETAIL) {
    Out.Print(Msg::EntryPointRevision, Entry.EntryPointRevision);
  }
  PrintEnd(Out);
}

}  // namespace shell::smbios
