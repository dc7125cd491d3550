/*
 * Checks the state that a shell keeps for its session and offers through its protocol: current
 * directories, mappings, variables, aliases, names of GUIDs and devices, help texts and nested
 * execution. The tests call the protocol at the prompt, and two run a command to see how it
 * behaves from within. Steps in a test build on each other, since they change the same running
 * shell. Many of them provoke a failure and then read the state again to show that it has not
 * changed. Shell() is asked anew for each call because a nested shell brings its own protocol.
 */
#include "device_path/text.h"
#include "protocol_fixture.h"
#include "uefi/driver_model.h"

using testing::HasSubstr;

namespace {

class SessionTest : public ProtocolTest {
protected:
  // Without a mapping this gives the directory of the active one.
  std::string Directory(const CHAR16* Mapping = nullptr) { return TextOf(Shell().GetCurDir(Mapping)); }

  std::string ShellPathOf(const EFI_DEVICE_PATH_PROTOCOL* Path) {
    // The protocol hands over the text to its caller, so it is owned here and freed after the
    // copy. A null result becomes "(null)".
    return TextOf(Owned<CHAR16>(Shell().GetFilePathFromDevicePath(Path)).get());
  }

  DevicePathView VolumePath() { return Must(DevicePathOfHandle(Volume().Handle())); }
};

TEST_F(SessionTest, EachMappingKeepsItsDirectory) {
  AddVolume();
  const struct {
    // The steps run in this order. Giving fs1 a directory while fs0 is active changes nothing
    // visible; switching to "fs1:" then lands in "\tools", and going back finds "\EFI" as it was
    // left. The failing steps leave the active directory alone.
    const CHAR16* FileSystem;
    const CHAR16* Dir;
    std::string Current;
    EFI_STATUS Status = EFI_SUCCESS;
  } Steps[] = {
      {nullptr, u"fs0:/EFI/x/../", "FS0:\\EFI"},
      {u"fs1:", u"tools", "FS0:\\EFI"},
      {nullptr, u"fs1:", "FS1:\\tools"},
      {u"fs1:", u"\\other", "FS1:\\other"},
      {nullptr, u"\\", "FS1:"},
      {nullptr, u"fs0:", "FS0:\\EFI"},
      {nullptr, u"fs7:\\", "FS0:\\EFI", EFI_NOT_FOUND},
      {u"fs7:", u"a", "FS0:\\EFI", EFI_INVALID_PARAMETER},
      {u"fs0:", u"fs1:\\a", "FS0:\\EFI", EFI_INVALID_PARAMETER},
  };
  for (const auto& Step : Steps) {
    EXPECT_EQ(Shell().SetCurDir(Step.FileSystem, Step.Dir), Step.Status) << TextOf(Step.Dir);
    EXPECT_EQ(Directory(), Step.Current);
  }

  // The new directory has to be stored in a variable. When that fails, both mappings keep what
  // they had, and fs1 is still at its root.
  FailNth(Fault::VariableWrite, 1);
  EXPECT_TRUE(IsError(Shell().SetCurDir(nullptr, u"fs1:\\lost")));
  EXPECT_EQ(Directory() + Directory(u"fs1:"), "FS0:\\EFIFS1:");
}

TEST_F(SessionTest, ShellPathsAndDevicePathsConvertBothWays) {
  ASSERT_OK(Shell().SetCurDir(nullptr, u"\\a\\b"));
  // "x" is joined to the current directory, but "fs0:x" starts at the root even though fs0 is the
  // active mapping and stands at "\a\b".
  for (const auto& [Typed, Whole] : {std::pair{u"fs0:", "FS0:\\"},
                                     {u"x", "FS0:\\a\\b\\x"},
                                     {u"\\x", "FS0:\\x"},
                                     {u"fs0:x", "FS0:\\x"},
                                     {u"fs5:\\x", "(null)"}}) {
    EXPECT_EQ(ShellPathOf(Owned<EFI_DEVICE_PATH_PROTOCOL>(Shell().GetDevicePathFromFilePath(Typed)).get()),
              Whole);
  }
  // File path nodes are joined with a backslash. A node of another kind after the volume makes the
  // whole path one that the shell cannot name.
  for (const auto& [Nodes, Whole] :
       {std::pair{u"EFI/BOOT\\x.efi", "FS0:\\EFI\\BOOT\\x.efi"}, {u"EFI/Pci(1,2)", "(null)"}}) {
    EXPECT_EQ(ShellPathOf(Must(JoinDevicePaths(VolumePath(), Must(DevicePathFromText(Nodes)))).Raw()), Whole);
  }

  // Only the shell itself refuses to write this variable.
  SHELL_FILE_HANDLE Cwd = nullptr;
  ASSERT_OK(Shell().DeleteFileByName(u">vcwd"));
  ASSERT_OK(Shell().CreateFile(u">vcwd", 0, &Cwd));
  UINTN Size = 4;
  // Leaves the variable without a mapping in it, so a relative path has nothing to start from and
  // gives null. Setting a directory with its mapping works again afterwards.
  ASSERT_OK(Shell().WriteFile(Cwd, &Size, u"no"));
  ASSERT_OK(Shell().CloseFile(Cwd));
  EXPECT_EQ(Shell().GetDevicePathFromFilePath(u"x"), nullptr);
  ASSERT_OK(Shell().SetCurDir(nullptr, u"fs0:\\"));
}

TEST_F(SessionTest, MappingsAreAddedReplacedAndDeleted) {
  const EFI_DEVICE_PATH_PROTOCOL* Path = VolumePath().Raw();
  // A mapping's name must end in a colon, and its path must lead to an existing device.
  EXPECT_EQ(Shell().SetMap(Path, u"new"), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Shell().SetMap(Path, u""), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Shell().SetMap(Must(DevicePathFromText(u"Pci(1,2)")).Raw(), u"new:"), EFI_INVALID_PARAMETER);
  EXPECT_OK(Shell().SetMap(Path, u"new:"));

  // The active mapping, by its own path.
  EXPECT_OK(Shell().SetMap(Shell().GetDevicePathFromMap(u"fs0:"), u"FS0:"));
  EXPECT_OK(Shell().SetCurDir(nullptr, u"\\"));
  // The replaced mapping moves to the end, behind "new:", and is still the active one.
  EXPECT_EQ(TextOf(Shell().GetMapFromDevicePath(&Path)), "HD0b:;BLK1:;new:;FS0:");
  // The call moves Path on, past the part that belongs to the device, here to the end node.
  EXPECT_EQ(Path, DevicePathView(VolumePath()).After(VolumePath().LastNode()).Raw());

  EXPECT_OK(Shell().SetMap(nullptr, u"fs0:"));
  EXPECT_EQ(Shell().SetMap(nullptr, u"fs0:"), EFI_NOT_FOUND);
  // With the active mapping deleted, a directory without a mapping has nothing to refer to.
  EXPECT_EQ(Shell().SetCurDir(nullptr, u"\\"), EFI_NOT_FOUND);
}

TEST_F(SessionTest, VariablesAreSetListedAndGuarded) {
  // These names are refused in any case of letters, although ordinary variables tell "name" from
  // "NAME".
  for (const CHAR16* Name : {u"", u"Cwd", u"LASTERROR", u"profiles", u"nonesting"}) {
    EXPECT_EQ(Shell().SetEnv(Name, u"x", true), EFI_INVALID_PARAMETER) << TextOf(Name);
  }
  ASSERT_OK(Shell().SetEnv(u"name", u"volatile", true));
  ASSERT_OK(Shell().SetEnv(u"name", u"lasting", false));
  UINT32 Attributes = 0;
  EXPECT_EQ(TextOf(Shell().GetEnvEx(u"name", &Attributes)), "lasting");
  // Non-volatile is 1 and boot service access is 2, so the second call has replaced the volatile
  // variable and its attributes.
  EXPECT_EQ(Attributes, 3U);
  EXPECT_EQ(Shell().GetEnv(u"NAME"), nullptr);

  std::vector<std::string> Names;
  // The names follow each other, each with its terminator, and an empty name ends the list. The
  // step is the length of the name plus one.
  for (const CHAR16* Name = Shell().GetEnv(nullptr); *Name != 0; Name += Names.back().size() + 1) {
    Names.push_back(TextOf(Name));
  }
  EXPECT_THAT(Names, testing::IsSupersetOf({"path", "cwd", "name"}));
  // An empty value deletes the variable, which is why deleting it again finds nothing.
  EXPECT_OK(Shell().SetEnv(u"name", u"", true));
  EXPECT_EQ(Shell().SetEnv(u"name", nullptr, true), EFI_NOT_FOUND);
}

TEST_F(SessionTest, AliasesIgnoreCaseAndSurviveAFailedChange) {
  ASSERT_OK(Shell().SetAlias(u"first", u"MyLs", false, true));
  ASSERT_OK(Shell().SetAlias(u"second", u"MYLS", false, false));
  // "myls" is itself an alias by now, so using it as the command is denied unless replacing is
  // allowed.
  EXPECT_EQ(Shell().SetAlias(u"myls", u"other", false, true), EFI_ACCESS_DENIED);
  EXPECT_EQ(Shell().SetAlias(u"", u"other", true, true), EFI_INVALID_PARAMETER);
  // The change takes more than one write. When the second fails, the first has to be undone, so
  // that the alias still means "second" and is still lasting.
  FailNth(Fault::VariableWrite, 2);
  EXPECT_TRUE(IsError(Shell().SetAlias(u"third", u"myls", true, true)));

  // Starts as true so that the result below shows it was really written.
  BOOLEAN Volatile = true;
  EXPECT_EQ(TextOf(Shell().GetAlias(u"myLS", &Volatile)), "second");
  EXPECT_FALSE(Volatile);
  ASSERT_OK(Shell().SetAlias(u"x", std::u16string(100, u'l').c_str(), true, true));
  EXPECT_THAT(TextOf(Shell().GetAlias(nullptr, nullptr)),
              testing::EndsWith("myls;" + std::string(100, 'l') + ";"));

  // Without an alias, the first argument is the name of the alias to delete, in any case of
  // letters.
  EXPECT_OK(Shell().SetAlias(u"MyLs", nullptr, true, false));
  EXPECT_EQ(Shell().GetAlias(u"myls", nullptr), nullptr);
}

TEST_F(SessionTest, GuidsHaveNames) {
  constexpr EFI_GUID Own = "0A1B2C3D-1111-4222-8333-444455556666"_guid;
  const CHAR16* Name = nullptr;
  // An unknown GUID is not an error: it gets a general name.
  ASSERT_OK(Shell().GetGuidName(&Own, &Name));
  EXPECT_EQ(TextOf(Name), "UnknownDevice");
  ASSERT_OK(Shell().RegisterGuidName(&Own, u"Mine"));
  EFI_GUID Found{};
  ASSERT_OK(Shell().GetGuidFromName(u"MINE", &Found));
  EXPECT_EQ(Found, Own);
}

TEST_F(SessionTest, ADeviceIsNamedByItsDriverItsParentsDriverOrItsPath) {
  static EFI_DRIVER_BINDING_PROTOCOL Binding{};
  static EFI_COMPONENT_NAME2_PROTOCOL Names{};
  Names.SupportedLanguages = "en;fr";
  // Answers differently for a child and for each language, so the name shows which arguments the
  // shell passed.
  Names.GetControllerName = [](auto*, EFI_HANDLE, EFI_HANDLE Child, const CHAR8* Language,
                               const CHAR16** Name) {
    *Name = Child != nullptr ? u"child" : Language[0] == 'f' ? u"pont" : u"bridge";
    return EFI_SUCCESS;
  };
  const EFI_HANDLE Driver = Machine().Install(Machine().Install(nullptr, Binding), Names);
  // The binding and the names are on one handle, so the shell can get from the driver that manages
  // a device to its names.
  Binding.ImageHandle = Binding.DriverBindingHandle = Driver;
  static constexpr EFI_GUID BusGuid = "0A1B2C3D-1111-4222-8333-444455556666"_guid;
  const EFI_HANDLE Bridge = Machine().Install(nullptr, BusGuid, &Binding);
  const auto NameOf = [&](EFI_HANDLE Device, UINT32 Flags, const CHAR8* Language = "en") {
    CHAR16* Name = nullptr;
    const EFI_STATUS Status = Shell().GetDeviceName(Device, Flags, Language, &Name);
    return IsError(Status) ? testing::PrintToString(Status) : TextOf(Owned<CHAR16>(Name).get());
  };
  void* Bus = nullptr;
  // Makes the driver the manager of the bridge; the shell learns of it from this open protocol.
  ASSERT_OK(gBS->OpenProtocol(Bridge, &BusGuid, &Bus, Driver, Bridge, EFI_OPEN_PROTOCOL_BY_DRIVER));
  // Flag 1 asks for the driver's name and flag 2 for the device path. With both, the path is used
  // if no driver has a name. The bridge has no path, so flag 2 alone finds nothing.
  EXPECT_EQ(NameOf(Bridge, 3, "fr"), "pont");
  EXPECT_EQ(NameOf(Bridge, 2), testing::PrintToString(EFI_NOT_FOUND));
  EXPECT_EQ(NameOf(Volume().Handle(), 1), testing::PrintToString(EFI_NOT_FOUND));
  EXPECT_THAT(NameOf(Volume().Handle(), 3), HasSubstr("/HD(1,"));
  // Now the volume is a child of the bridge, and the bridge's driver names it in preference to the
  // path.
  ASSERT_OK(gBS->OpenProtocol(Bridge, &BusGuid, &Bus, Driver, Volume().Handle(),
                              EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER));
  EXPECT_EQ(NameOf(Volume().Handle(), 3), "child");
}

TEST_F(SessionTest, HelpForAnImageIsLookedUpWithoutItsExtension) {
  Volume().Write("tool.man", ".TH tool 0 \"brief\"\r\n.SH NAME\r\nA tool.\r\n.SH OTHER\r\nMore.\r\n");
  CHAR16* Text = nullptr;
  // The extension is dropped in any case of letters, so "tool.man" is found, and the text stops at
  // the next section heading.
  ASSERT_OK(Shell().GetHelpText(u"tool.EFI", u"NAME", &Text));
  EXPECT_EQ(TextOf(Owned<CHAR16>(Text).get()), "A tool.\r\n");
}

TEST_F(SessionTest, ExecuteLendsAnEnvironmentToThisShellOrANestedOne) {
  AddImage("Shell");
  for (const bool Nests : {true, false}) {
    // By default a command with its own environment runs in a nested shell; with "-nonest" it runs
    // in this one. What the command sees has to be the same.
    StartShell(std::string(QuietOptions) + (Nests ? "" : " -nonest"));
    EFI_SHELL_PROTOCOL* Outer = &Shell();
    ASSERT_OK(Shell().SetEnv(u"kept", u"old", true));
    std::vector<std::string> Seen;
    OnProbe([&] {
      Seen.push_back(TextOf(Shell().GetEnv(u"kept")) + " " + TextOf(Shell().GetEnv(u"lent")));
      // The body runs twice, once from the prompt and once through Execute below. The second run
      // ends here, or it would call itself without end.
      if (Seen.size() > 1) {
        EXPECT_EQ(&Shell() != Outer, Nests);
        EXPECT_EQ(Shell().IsRootShell() == 0, Nests);
        return;
      }
      // The list ends with null. The first "=" ends the name, so the value is "a=b". The list
      // stands in for the whole environment: "kept" is hidden during the run and back afterwards.
      const CHAR16* Environment[] = {u"lent=a=b", nullptr};
      // Starts as a failure, so success below must come from the command.
      EFI_STATUS Status = EFI_ABORTED;
      EXPECT_OK(Shell().Execute(&gImageHandle, u"probe", Environment, &Status));
      EXPECT_OK(Status);
      Seen.push_back(TextOf(Shell().GetEnv(u"kept")) + " " + TextOf(Shell().GetEnv(u"lent")));
    });
    Run("probe");
    EXPECT_THAT(Seen, testing::ElementsAre("old (null)", "(null) a=b", "old (null)"));
    EXPECT_EQ(&Shell(), Outer);
    Ignore(EndShell());
  }
}

TEST_F(SessionTest, AnApplicationLeavesNothingBehindWhereverMemoryRunsOut) {
  AddImage("tests/ShellSample");
  EXPECT_EQ(Output("ShellSample.efi args ^#1"), "[FS0:\\ShellSample.efi][args][#1]\n");
  UINTN Nth = 0;
  do {
    // Fails the first allocation, then the second, and so on. The loop ends with the first run
    // that is over before its turn to fail comes.
    RunWithFault(Fault::Allocation, ++Nth, "ShellSample args b");
  } while (FaultFired());
}

}  // namespace
