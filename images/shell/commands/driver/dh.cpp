// dh: shows handles and the protocols on them.
#include "base/text_builder.h"
#include "shell/commands/driver/arguments.h"
#include "shell/commands/driver/dh_relations.h"
#include "shell/commands/driver/handle_facts.h"
#include "shell/framework/guid_names.h"
#include "shell/framework/protocol_dump.h"
#include "shell/framework/shortage.h"

namespace shell::driver {
namespace {

constexpr CHAR8 Page[] = {
#embed "dh.man"
};

constexpr COMMAND_SWITCH Switches[] = {
    {u"-p", ArgSwitchValue}, {u"-d"}, {u"-v"}, {u"-verbose"}, {u"-sfo"}, {u"-l", ArgSwitchValue},
};

enum class Detail { Names, Brief, Verbose };

// Each protocol is followed by Separator.
Result<String> DhProtocolInfoText(EFI_HANDLE Handle, std::string_view Language, std::u16string_view Separator,
                                  Detail Wanted) {
  TextBuilder Text;
  for (const EFI_GUID* Protocol : OrEmptyNoted(ProtocolsOn(Handle))) {
    Text.Append(u"%H").Append(TRY(HandleParsingGuidToName(*Protocol, Language))).Append(u"%N");
    if (Wanted != Detail::Names) {
      const Result<String> Dump =
          NoteShortage(HandleParsingDumpProtocol(Handle, *Protocol, Wanted == Detail::Verbose));
      if (Dump && Wanted == Detail::Verbose) {
        Text.Append(Separator).Append(*Dump);
      } else if (Dump) {
        Text.Append(u"(").Append(*Dump).Append(u")\r\n");
      }
    }
    Text.Append(Separator);
  }
  return Text.Finish();
}

SHELL_STATUS DhDisplayHandle(const Invocation& Call, EFI_HANDLE Handle, AsciiZStringView Language,
                             bool Multiple) {
  if (Call.Has(u"-sfo")) {
    // The three fixed words stand where names and a path might be expected. Scripts rely on them.
    Call.Print(Msg::HandleRecord, Multiple ? u"HandlesInfo" : u"HandleInfo", u"DriverName", u"ControllerName",
               NumberOf(Handle), u"DevPath", TRY(DhProtocolInfoText(Handle, Language, u";", Detail::Names)));
    return SHELL_SUCCESS;
  }
  const Detail Wanted = Call.Has(u"-v") || Call.Has(u"-verbose") ? Detail::Verbose : Detail::Brief;
  const String Text = TRY(DhProtocolInfoText(Handle, Language, Multiple ? u" " : u"\r\n", Wanted));
  if (Multiple) {
    Call.Print(Msg::HandleLine, NumberOf(Handle), Text);
  } else {
    Call.Print(Msg::HandleDetails, NumberOf(Handle), static_cast<const void*>(Handle), Text);
  }
  if (Call.Has(u"-d")) {
    DhDisplayDriverModelInfo(Call, Handle, Language);
  }
  return SHELL_SUCCESS;
}

SHELL_STATUS DhDisplayHandleList(Invocation& Call, const Handles& Listed, AsciiZStringView Language) {
  for (const EFI_HANDLE Handle : Listed) {
    TRY(DhDisplayHandle(Call, Handle, Language, true));
    TRY(Call.CheckBreak());
  }
  return SHELL_SUCCESS;
}

SHELL_STATUS DhDisplayProtocolHandles(Invocation& Call, AsciiZStringView Language) {
  TRY(Call.Expect(Exactly(0)));
  const std::optional<ZStringView> Name = Call.Value(u"-p");
  if (!Name) {
    return Call.Refuse(Msg::MissingFlagValue, u"-p");
  }
  const Result<const EFI_GUID*> Protocol = HandleParsingNameToGuid(*Name, Language);
  if (!Protocol) {
    Call.Print(Msg::UnknownProtocol, *Name);
    return SHELL_INVALID_PARAMETER;
  }
  return DhDisplayHandleList(Call, HandleParsingHandlesWithProtocol(*Protocol), Language);
}

SHELL_STATUS DhCommandHandler(Invocation& Call) {
  const AsciiString Language = TRY(LanguageOption(Call));
  if (Call.Has(u"-p")) {
    return DhDisplayProtocolHandles(Call, Language);
  }
  if (const EFI_HANDLE Handle = TRY(HandleArgument(Call, 0))) {
    return DhDisplayHandle(Call, Handle, Language, false);
  }
  return DhDisplayHandleList(Call, TRY(EveryHandle()), Language);
}

}  // namespace

constexpr CommandDescription DhCommand{
    .Name = u"dh",
    .Handler = DhCommandHandler,
    .Help = {Msg::DhPage, Page},
    .Switches = Switches,
    .Arguments = AtMost(1),
};

}  // namespace shell::driver
