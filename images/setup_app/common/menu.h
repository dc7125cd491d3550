// What every menu is: a form set that stays published for as long as the menu lives, and the way from the
// browser's calls to the menu's own members.
#pragma once

#include "base/function_ref.h"
#include "base/record.h"
#include "base/scope.h"
#include "hii/form_set.h"
#include "hii/form_update.h"

namespace setup {

// The class of the form sets that the front page lists.
inline constexpr EFI_GUID gFrontPageClassGuid = "E58809F8-FBC1-48E2-883A-A30FDC4B441E"_guid;

inline constexpr EFI_FORM_ID FirstForm = 0;

// One call of the browser about one question.
struct QuestionEvent {
  bool HasValueAndRequest() const { return Value != nullptr && Request != nullptr; }

  EFI_BROWSER_ACTION Action;
  EFI_QUESTION_ID Question;
  EFI_IFR_TYPE_VALUE* Value;
  EFI_BROWSER_ACTION_REQUEST* Request;
};

// A derived class has an `ExpectedSignature` and a `Callback(const QuestionEvent&)`.
class Menu : Pinned {
public:
  // Returns when the user leaves the form set.
  EFI_STATUS Show(EFI_FORM_ID Form = FirstForm, EFI_BROWSER_ACTION_REQUEST* Request = nullptr) const;

protected:
  template <typename Derived>
  Menu(const Derived*, const EFI_GUID& FormSetGuid)
      : mAccess{ExtractNoConfig, RouteNoConfig, CallbackOf<Derived>},
        mSignature(Derived::ExpectedSignature),
        mFormSetGuid(FormSetGuid) {}

  template <typename Derived>
  static Derived& OwnerOf(const EFI_HII_CONFIG_ACCESS_PROTOCOL* Access) {
    Menu& Owner = ContainingRecord<&Menu::mAccess>(Access);
    ASSERT(Owner.mSignature == Derived::ExpectedSignature);
    return static_cast<Derived&>(Owner);
  }

  EFI_STATUS PublishFormSet(const EFI_GUID& VendorGuid, ByteSpan Forms, ByteSpan Strings);
  EFI_HII_HANDLE HiiHandle() const { return mFormSet.HiiHandle(); }
  EFI_HANDLE DriverHandle() const { return mFormSet.DriverHandle(); }

  // Replaces the region's statements by those that Build appends. If that fails the region is emptied,
  // since the old statements may no longer mean what they say.
  EFI_STATUS FillRegion(FormRegion Region, FunctionRef<EFI_STATUS(HII_OPCODE_BUFFER&)> Build) const;

  // Until a derived class says otherwise, its form set stores nothing.
  EFI_HII_CONFIG_ACCESS_PROTOCOL mAccess;

private:
  template <typename Derived>
  static EFI_STATUS CallbackOf(const EFI_HII_CONFIG_ACCESS_PROTOCOL* This, EFI_BROWSER_ACTION Action,
                               EFI_QUESTION_ID Question, UINT8, EFI_IFR_TYPE_VALUE* Value,
                               EFI_BROWSER_ACTION_REQUEST* Request) {
    return OwnerOf<Derived>(This).Callback({Action, Question, Value, Request});
  }

  UINT32 mSignature;
  EFI_GUID mFormSetGuid;
  PublishedFormSet mFormSet;
};

// The question that stands for the item at a position in a list.
constexpr EFI_QUESTION_ID NthQuestion(EFI_QUESTION_ID First, UINTN Position) {
  return static_cast<EFI_QUESTION_ID>(First + Position);
}

// The reverse, for a run of Count questions.
constexpr std::optional<UINTN> PositionOfQuestion(EFI_QUESTION_ID Question, EFI_QUESTION_ID First,
                                                  UINTN Count) {
  const auto Position = static_cast<UINTN>(Question - First);
  return Position < Count ? std::optional(Position) : std::nullopt;
}

constexpr IfrQuestion Interactive(EFI_QUESTION_ID Id, StringId Prompt, StringId Help) {
  return {.Id = Id, .Prompt = Prompt, .Help = Help, .Flags = EFI_IFR_FLAG_CALLBACK};
}

constexpr UINT8 DefaultIf(bool IsDefault) { return IsDefault ? EFI_IFR_OPTION_DEFAULT : 0; }

}  // namespace setup
