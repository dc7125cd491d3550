// The environment cache, linked into the test, beside the firmware's variables that it mirrors.
#include "shell/core/environment.h"

#include <gmock/gmock.h>

#include <cstring>
#include <map>

#include "host/devices/utf8.h"
#include "support/machine_test.h"

namespace shell {
namespace {

struct Variable {
  std::string Name;
  std::string Value;
  UINT32 Attributes;

  bool operator==(const Variable&) const = default;
  friend std::ostream& operator<<(std::ostream& Out, const Variable& Shown) {
    return Out << Shown.Name << "=" << Shown.Value << " (" << Shown.Attributes << ")";
  }
};

class EnvironmentTest : public MachineTest {
protected:
  EnvironmentTest() { EXPECT_OK(EnvCacheInit()); }
  ~EnvironmentTest() override { EnvCacheFree(); }

  static EFI_STATUS Set(const std::string& Name, const std::string& Value, bool Volatile = true) {
    return EnvSetVariable(host::FromUtf8(Name).c_str(), host::FromUtf8(Value), Volatile);
  }
  static EFI_STATUS Delete(const std::string& Name) { return Set(Name, ""); }

  // What the cache holds, in its order.
  static std::vector<Variable> Cached() {
    std::vector<Variable> Held;
    for (const ENV_VAR_ENTRY& Entry : EnvCacheEntries()) {
      Held.push_back({host::ToUtf8(Entry.Name), host::ToUtf8(Entry.Value), Entry.Attributes});
    }
    return Held;
  }

  static std::string CachedValue(const std::string& Name) {
    const ENV_VAR_ENTRY* Entry = EnvCacheGet(host::FromUtf8(Name));
    return Entry == nullptr ? "(none)" : host::ToUtf8(Entry->Value);
  }

  std::string StoredValue(const std::string& Name) {
    const std::optional<Bytes> Data = VariableData(host::FromUtf8(Name), gShellEnvVariableGuid);
    if (!Data) {
      return "(none)";
    }
    std::u16string Text(Data->size() / sizeof(CHAR16), u'\0');
    std::memcpy(Text.data(), Data->data(), Text.size() * sizeof(CHAR16));
    return host::ToUtf8(Text);
  }
};

// Names that a model keeps in the order in which they were made, which the cache must show after every step.
class Model {
public:
  void Set(const std::string& Name, const std::string& Value) {
    const auto Found = std::ranges::find(mOrder, Name);
    if (Found == mOrder.end()) {
      mOrder.push_back(Name);
    }
    mValues[Name] = Value;
  }
  void Delete(const std::string& Name) {
    std::erase(mOrder, Name);
    mValues.erase(Name);
  }

  std::vector<Variable> Listed() const {
    std::vector<Variable> Shown;
    for (const std::string& Name : mOrder) {
      Shown.push_back({Name, mValues.at(Name), EFI_VARIABLE_BOOTSERVICE_ACCESS});
    }
    return Shown;
  }
  std::string Value(const std::string& Name) const {
    const auto Found = mValues.find(Name);
    return Found == mValues.end() ? "(none)" : Found->second;
  }
  bool AnyNameHoldsPercent() const {
    return std::ranges::any_of(mOrder, [](const std::string& Name) { return Name.contains('%'); });
  }

private:
  std::vector<std::string> mOrder;
  std::map<std::string, std::string> mValues;
};

TEST_F(EnvironmentTest, TheOrderAndTheLookupsHoldThroughManyDeletesAndReAdds) {
  Model Expected;
  std::vector<std::string> Names;
  for (int Index = 0; Index < 300; ++Index) {
    Names.push_back((Index % 50 == 7 ? "p%" : "n") + std::to_string(Index));
  }
  const auto Check = [&](const std::string& Step) {
    SCOPED_TRACE(Step);
    ASSERT_EQ(Cached(), Expected.Listed());
    for (const std::string& Name : Names) {
      ASSERT_EQ(CachedValue(Name), Expected.Value(Name)) << Name;
    }
    ASSERT_EQ(EnvCacheGet(u""), nullptr);
    ASSERT_EQ(EnvCacheAnyNameHoldsPercent(), Expected.AnyNameHoldsPercent());
  };
  const auto Change = [&](const std::string& Name, const std::string& Value) {
    ASSERT_OK(Set(Name, Value));
    Value.empty() ? Expected.Delete(Name) : Expected.Set(Name, Value);
    Check((Value.empty() ? "deleting " : "setting ") + Name);
  };

  // A few by hand: one deleted and made again goes to the end; one changed keeps its place.
  for (const char* Name : {"a", "b", "c", "d"}) {
    Change(Name, Name);
  }
  Change("b", "");
  Change("b", "again");
  Change("c", "longer than before");
  Change("a", "");
  EXPECT_EQ(Delete("a"), EFI_NOT_FOUND);
  for (const char* Name : {"b", "c", "d"}) {
    Change(Name, "");
  }

  // Many, then nearly all of them deleted oldest first, so that the gaps are closed again and again, the
  // first times with no memory for a smaller index, which a deletion does without; then a long churn of
  // deletes and re-adds in an order of no pattern.
  for (const std::string& Name : Names) {
    Change(Name, "v" + Name);
  }
  FailFromNth(Fault::Allocation, 1);
  for (UINTN Index = 0; Index + 5 < Names.size(); ++Index) {
    if (Index == 200) {
      StopFailing();
    }
    Change(Names[Index], "");
  }
  UINT32 Seed = 12345;
  for (int Step = 0; Step < 1500; ++Step) {
    Seed = Seed * 1103515245 + 12345;
    const std::string& Name = Names[(Seed >> 8) % 60];
    if (Expected.Value(Name) == "(none)" || (Seed >> 20) % 3 == 0) {
      Change(Name, std::string((Seed >> 24) % 5 + 1, 'x'));
    } else {
      Change(Name, "");
    }
  }
  for (const std::string& Name : Names) {
    EXPECT_EQ(StoredValue(Name), Expected.Value(Name)) << Name;
  }
}

TEST_F(EnvironmentTest, AFailedChangeLeavesTheCacheAsItWas) {
  // Eight, of which three are gaps, so that one more needs a larger index.
  for (const char* Name : {"a", "b", "c", "d", "e", "f", "g", "h"}) {
    ASSERT_OK(Set(Name, Name));
  }
  for (const char* Name : {"b", "d", "f"}) {
    ASSERT_OK(Delete(Name));
  }
  struct Case {
    const char* What;
    std::string Name;
    std::string Value;
    bool Volatile;
  };
  const Case Cases[] = {
      {"a new name", "new", "value", true},
      {"a name that was deleted", "d", "back", true},
      {"a longer value", "c", "a value longer than the one it had", true},
      {"a lasting variable", "e", "e", false},
      {"a deletion", "g", "", true},
  };
  for (const Case& Tried : Cases) {
    SCOPED_TRACE(Tried.What);
    for (const Fault Kind : {Fault::Allocation, Fault::VariableWrite}) {
      const std::vector<Variable> Before = Cached();
      const std::string Stored = StoredValue(Tried.Name);
      EFI_STATUS Status = EFI_SUCCESS;
      for (UINTN Nth = 1;; ++Nth) {
        FailNth(Kind, Nth);
        Status = Set(Tried.Name, Tried.Value, Tried.Volatile);
        StopFailing();
        if (!IsError(Status)) {
          break;
        }
        ASSERT_EQ(Cached(), Before) << "with operation " << Nth << " failing";
        ASSERT_EQ(StoredValue(Tried.Name), Stored);
      }
      EXPECT_EQ(CachedValue(Tried.Name), Tried.Value.empty() ? "(none)" : Tried.Value);
      EXPECT_EQ(StoredValue(Tried.Name), CachedValue(Tried.Name));
      ASSERT_OK(Set(Tried.Name, Stored == "(none)" ? "" : Stored));  // as it was, for the other kind
    }
  }
}

TEST_F(EnvironmentTest, ReplacingAllSetsTheLastOfANameAndDropsTheRest) {
  ASSERT_OK(Set("same", "kept"));
  ASSERT_OK(Set("twice", "2"));
  ASSERT_OK(Set("gone", "1", false));
  const CHAR16* Strings[] = {u"same=kept", u"twice=1", u"twice=2", u"b=x=y", nullptr};
  ASSERT_OK(EnvSetFromStrings(Strings));
  const auto Volatile = EFI_VARIABLE_BOOTSERVICE_ACCESS;
  EXPECT_THAT(Cached(), testing::UnorderedElementsAre(Variable{"same", "kept", Volatile},
                                                      Variable{"twice", "2", Volatile},
                                                      Variable{"b", "x=y", Volatile}));
  for (const char* Name : {"same", "twice", "b", "gone"}) {
    EXPECT_EQ(StoredValue(Name), CachedValue(Name)) << Name;
  }
}

}  // namespace
}  // namespace shell
