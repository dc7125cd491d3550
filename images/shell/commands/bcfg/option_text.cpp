// The text after "-opt": a position, and then new optional data or a hot key for the option there.
#include "base/byte_writer.h"
#include "base/crc32.h"
#include "base/variable.h"
#include "boot/option_format.h"
#include "shell/commands/bcfg/bcfg.h"
#include "shell/framework/file_list.h"
#include "uefi/console.h"
#include "uefi/key_option.h"

namespace shell::bcfg {
namespace {

using KeyName = ShortText<sizeof("Key####")>;

constexpr ZStringView BadPosition = u"Option Index";

ZStringView AfterBlanks(ZStringView Text) { return Text.After(Text.find_first_not_of(u' ')); }

enum class Next { Required, Optional };

// Moves Text on to the next word. After the last word, and after a failure, it stays where it is.
template <typename Number>
std::optional<Number> TakeNumber(ZStringView& Text, Next Word) {
  const Result<UINT64> Value = ShellLibTextToUint64(Text, {.StopAtSpace = true});
  const UINTN Blank = Text.find(u' ');
  if (!Value || !std::in_range<Number>(*Value) || (Word == Next::Required && Blank == Text.npos)) {
    return std::nullopt;
  }
  if (Blank != Text.npos) {
    Text = AfterBlanks(Text.After(Blank));
  }
  return static_cast<Number>(*Value);
}

Result<UINT32> BcfgOptionCrc(ZStringView OptionName) {
  return Crc32Of(TRY(ReadGlobalVariableIntoPool(OptionName)));
}

// Text is KeyData, and then a scan code and a character for each key that KeyData counts.
Result<Buffer> BuildKeyOption(const Invocation& Call, const OptionList& List, UINTN Position,
                              ZStringView Text) {
  const std::optional<UINT32> KeyData = TakeNumber<UINT32>(Text, Next::Required);
  if (!KeyData) {
    return Call.Refuse(Msg::InvalidArgument, Text);
  }
  EFI_KEY_OPTION Header{.KeyData = *KeyData, .BootOption = List.Order[Position]};
  ByteWriter Bytes;
  Bytes.Write(Header);
  for (UINT32 Key = 0; Key < Header.InputKeyCount(); ++Key) {
    const std::optional<UINT16> ScanCode = TakeNumber<UINT16>(Text, Next::Required);
    const std::optional<UINT16> Character =
        ScanCode ? TakeNumber<UINT16>(Text, Next::Optional) : std::nullopt;
    if (!Character) {
      return Call.Refuse(Msg::InvalidArgument, Text);
    }
    Bytes.Write(EFI_INPUT_KEY{*ScanCode, *Character});
  }
  const Result<UINT32> Crc = BcfgOptionCrc(List.NameAt(Position));
  if (!Crc) {
    return Call.Refuse(Msg::InvalidArgument, BadPosition);
  }
  Header.BootOptionCrc = *Crc;
  Result<Buffer> Option = Bytes.Patch(0, Header).Finish();
  return Option ? std::move(Option) : Call.Fail(SHELL_OUT_OF_RESOURCES, Msg::NoMemory);
}

SHELL_STATUS AddHotKey(const Invocation& Call, const OptionList& List, UINTN Position, ZStringView Text) {
  if (List.Type != LoadOptionTypeBoot) {
    return Call.Refuse(Msg::HotKeyNeedsBoot);
  }
  const Buffer Option = TRY(BuildKeyOption(Call, List, Position, Text));
  for (UINT32 Number = 0; Number <= UINT16_MAX; ++Number) {
    const KeyName Name(u"Key%04x", Number);
    if (IsFreeVariableName(Name)) {
      return IsError(WriteVariable(Name, EFI_GLOBAL_VARIABLE, PersistentVariable, Option))
                 ? Call.Refuse(Msg::CannotSet, Name)
                 : SHELL_SUCCESS;
    }
  }
  return Call.Refuse(Msg::NoFreeKeyNumber);
}

EFI_STATUS BcfgReplaceOptionalData(ZStringView OptionName, ByteSpan Data) {
  Buffer Option = TRY(ReadGlobalVariableIntoPool(OptionName));
  Option.Truncate(TRY(LoadOptionParts::Split(Option)).FixedPart.size());
  TRY(Option.AppendAll(Data));
  return WriteVariable(OptionName, EFI_GLOBAL_VARIABLE, PersistentVariable, Option);
}

SHELL_STATUS SetData(const Invocation& Call, ZStringView OptionName, ByteSpan Data) {
  return IsError(BcfgReplaceOptionalData(OptionName, Data)) ? Call.Refuse(Msg::CannotSet, OptionName)
                                                            : SHELL_SUCCESS;
}

Result<Buffer> ReadDataFile(ZStringView FileName) {
  const ShellFile File = TRY(ShellLibOpenByName(FileName, OpenMode::Read));
  return IsDirectory(*TRY(File.Info())) ? Failure(EFI_UNSUPPORTED) : File.ReadAll();
}

SHELL_STATUS SetDataFromFile(const Invocation& Call, ZStringView OptionName, ZStringView FileName) {
  const Result<Buffer> Data = ReadDataFile(FileName);
  if (StatusOf(Data) == EFI_OUT_OF_RESOURCES) {
    return Call.Fail(SHELL_OUT_OF_RESOURCES, Msg::NoMemory);
  }
  return Data ? SetData(Call, OptionName, *Data) : Call.Refuse(Msg::CannotSet, OptionName);
}

// Without memory there is no telling, and a file's name must not be stored in place of its contents.
Result<bool> NamesFile(const Invocation& Call, ZStringView Text) {
  const EFI_STATUS Status = Text.empty() ? EFI_NOT_FOUND : ShellLibPathExists(Text);
  if (Status == EFI_OUT_OF_RESOURCES) {
    return Call.Fail(SHELL_OUT_OF_RESOURCES, Msg::NoMemory);
  }
  return !IsError(Status);
}

// What the quotes hold is the name of a file, or else the data itself.
SHELL_STATUS SetQuotedData(const Invocation& Call, ZStringView OptionName, ZStringView Text) {
  if (Text.find(u'"', 1) != Text.size() - 1) {
    return Call.Refuse(Msg::InvalidArgument, Text);
  }
  const Result<String> Inside = String::Copy(Text.substr(1, Text.size() - 2));
  if (!Inside) {
    return Call.Fail(SHELL_OUT_OF_RESOURCES, Msg::AllocationFailed);
  }
  return TRY(NamesFile(Call, *Inside)) ? SetDataFromFile(Call, OptionName, *Inside)
                                       : SetData(Call, OptionName, Inside->View().BytesWithTerminator());
}

}  // namespace

SHELL_STATUS BcfgSetOptionFromText(const Invocation& Call, const OptionList& List, ZStringView OptionText) {
  ZStringView Text = AfterBlanks(OptionText);
  const std::optional<UINT16> Position = TakeNumber<UINT16>(Text, Next::Required);
  if (!Position || *Position >= List.Order.size()) {
    return Call.Refuse(Msg::InvalidArgument, BadPosition);
  }
  if (Text.starts_with(u'"')) {
    return SetQuotedData(Call, List.NameAt(*Position), Text);
  }
  if (Text.contains(u' ')) {
    return AddHotKey(Call, List, *Position, Text);
  }
  return TRY(NamesFile(Call, Text)) ? SetDataFromFile(Call, List.NameAt(*Position), Text)
                                    : Call.Refuse(Msg::FileNotFound, Text);
}

}  // namespace shell::bcfg
