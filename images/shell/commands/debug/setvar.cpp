// setvar: shows, sets or deletes one firmware variable.
#include "base/variable.h"
#include "device_path/text.h"
#include "shell/commands/debug/commands.h"
#include "shell/commands/debug/hex_text.h"

namespace shell::debug {
namespace {

constexpr CHAR8 Page[] = {
#embed "setvar.man"
};

constexpr COMMAND_SWITCH Switches[] = {{u"-guid", ArgSwitchValue}, {u"-bs"}, {u"-rt"}, {u"-nv"}};

class NamedVariable {
public:
  NamedVariable(const Invocation& Call, const EFI_GUID& Vendor)
      : mCall(Call), mName(Call.Arguments()[0]), mVendor(Vendor) {}

  SHELL_STATUS Show() const {
    const Result<Buffer> Data = ReadVariableIntoPool(mName, mVendor);
    const Result<String> Text = Data ? HexTextOf(*Data, u"%02x ") : Failure(Data.error());
    if (!Text || Text->empty()) {
      return mCall.Fail(SHELL_ACCESS_DENIED, Msg::CannotGetVariable, mVendor, mName);
    }
    mCall.Print(Msg::VariableTitle, mVendor, mName, Data->size());
    Ignore(ShellLibWriteText(*Text));
    mCall.Print(u"\r\n");
    return SHELL_SUCCESS;
  }

  SHELL_STATUS Delete() const {
    return IsError(DeleteVariable(mName, mVendor)) ? CannotSet() : SHELL_SUCCESS;
  }

  SHELL_STATUS Set(std::u16string_view DataText) const {
    const Buffer Value = TRY(ParseValue(DataText));
    return IsError(WriteVariable(mName, mVendor, TRY(Attributes()), Value)) ? CannotSet() : SHELL_SUCCESS;
  }

private:
  Failure CannotSet() const {
    return mCall.Fail(SHELL_ACCESS_DENIED, Msg::CannotSetVariable, mVendor, mName);
  }

  // A variable that cannot be read is not taken for a new one: without flags, the write would delete it.
  Result<UINT32> Attributes() const {
    const Result<VariableContents> Existing = ReadVariable(mName, mVendor);
    if (Existing) {
      return Existing->Attributes;
    }
    if (Existing.error() != EFI_NOT_FOUND) {
      return CannotSet();
    }
    return (mCall.Has(u"-nv") ? EFI_VARIABLE_NON_VOLATILE : 0) |
           (mCall.Has(u"-bs") || mCall.Has(u"-rt") ? EFI_VARIABLE_BOOTSERVICE_ACCESS : 0) |
           (mCall.Has(u"-rt") ? EFI_VARIABLE_RUNTIME_ACCESS : 0);
  }

  static std::optional<std::u16string_view> Quoted(std::u16string_view Text, std::u16string_view Opening) {
    const bool IsQuoted = ConsumePrefix(Text, Opening) && Text.ends_with(u'"');
    return IsQuoted ? std::optional(Text.substr(0, Text.size() - 1)) : std::nullopt;
  }

  static Result<Buffer> HexValue(std::u16string_view Digits) {
    Buffer Bytes = TRY(Buffer::OfSize(Digits.size() / 2));
    TRY(ReadHexBytes(Digits, Bytes));
    return Bytes;
  }
  static Result<Buffer> NarrowValue(std::u16string_view Text) {
    return Buffer::CopyOf(BytesOf(TRY(Narrow(Text))));
  }
  static Result<Buffer> PathValue(std::u16string_view Text) {
    return Buffer::CopyOf(TRY(DevicePathFromText(Text)).Bytes());
  }

  Result<Buffer> ParseValue(std::u16string_view Text) const {
    if (IsHexDigitString(Text) && Text.size() % 2 == 0) {
      Result<Buffer> Value = HexValue(Text);
      return Value ? std::move(Value) : CannotSet();
    }
    if (const auto Characters = Quoted(Text, u"\"")) {
      Result<Buffer> Value = NarrowValue(*Characters);
      return Value ? std::move(Value) : CannotSet();
    }
    if (const auto Characters = Quoted(Text, u"L\"")) {
      Result<Buffer> Value = Buffer::CopyOf(BytesOf(*Characters));
      return Value ? std::move(Value) : mCall.Fail(SHELL_OUT_OF_RESOURCES, Msg::OutOfMemory);
    }
    if (ConsumePrefix(Text, u"--")) {
      Result<Buffer> Value = PathValue(Text);
      return Value ? std::move(Value) : mCall.Refuse(Msg::BadDevicePathText);
    }
    return mCall.Refuse(Msg::InvalidArgument, Text);
  }

  const Invocation& mCall;
  ZStringView mName;
  EFI_GUID mVendor;
};

SHELL_STATUS SetVarCommandHandler(Invocation& Call) {
  const std::optional<ZStringView> GuidText = Call.Value(u"-guid");
  const Result<EFI_GUID> Vendor =
      Call.Has(u"-guid") ? GuidFromText36(GuidText.value_or(u"")) : EFI_GLOBAL_VARIABLE;
  if (!Vendor) {
    return Call.Refuse(Msg::InvalidArgument, GuidText ? GuidText->c_str() : nullptr);
  }
  const NamedVariable Variable(Call, *Vendor);
  std::u16string_view DataText = Call.Argument(1).value_or(u"");
  if (!ConsumePrefix(DataText, u"=")) {
    return Variable.Show();
  }
  return DataText.empty() ? Variable.Delete() : Variable.Set(DataText);
}

}  // namespace

constexpr CommandDescription SetVarCommand{
    .Name = u"setvar",
    .Handler = SetVarCommandHandler,
    .Help = {Msg::SetVarPage, Page},
    .Switches = Switches,
    .Arguments = Between(1, 2),
};

}  // namespace shell::debug
