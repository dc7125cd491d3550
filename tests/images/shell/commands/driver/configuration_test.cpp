// drvdiag and drvcfg.
#include "driver_fixture.h"
#include "hii/package_view.h"
#include "hii/strings.h"
#include "uefi/driver_model.h"

namespace {

// Runs drvdiag and drvcfg against the sample driver, its ports and its settings handle. Expected
// output is written with the placeholders of DriverTest, and Expect or Show puts in the real
// handle numbers. Some tests withdraw a protocol from the driver to force the commands onto an
// older one, or unload it to leave nothing to configure. The import and export tests change one
// string in the HII database and then see whether a file brings the old text back.
constexpr SHELL_STATUS Invalid = SHELL_INVALID_PARAMETER;
constexpr EFI_GUID SettingsGuid = "5A3B1E01-7C41-4D6B-9E52-0B8F6A1C2D01"_guid;
constexpr StringId Setting{2};

const std::string Tail = "  Lang[en-US;fr-FR]    Driver Configuration";
const std::string BusLine = "Driver[$D]  Ctrl[$C]" + Tail;
const std::string Port0Line = "Driver[$D]  Ctrl[$C]  Child[$0]" + Tail;
const std::string Port1Line = "Driver[$D]  Ctrl[$C]  Child[$1]" + Tail;
const std::string AccessLine = "Handle[$S]                        HII Config Access\n";
const std::string Complete = "DrvCfg - operation complete.\n";

class ConfigurationTest : public DriverTest {
protected:
  // Sets up the HII library before any of the helpers below can call it; the driver has already
  // been started by the base constructor.
  ConfigurationTest() { EXPECT_OK(HiiServicesConstructor(gImageHandle, gST)); }

  // Takes the first list with this GUID, so it may be called only while the driver is loaded.
  EFI_HII_HANDLE Settings() { return Must(HiiCollectPackageListHandles(&SettingsGuid)).front(); }
  // Used before an import: if the file was applied, the exported text is back and IsSettingChanged
  // turns false.
  void ChangeSetting() { Must(HiiUpdateString(Settings(), Setting, u"Changed")); }
  bool IsSettingChanged() { return Must(HiiFetchString(Settings(), Setting)) == u"Changed"; }
};

TEST_F(ConfigurationTest, DrvdiagListsAndRefuses) {
  const std::string Heading = "Available Diagnostics.\nDriver [$D]: ";
  // The -c form lists children and takes at most a driver, and its refusal prints nothing. The
  // last case must stay last, because it leaves the controller disconnected; NUL swallows the
  // message of disconnect.
  Expect({
      {"drvdiag", Heading + "\n  Drv[$D] Ctrl[$C] Child[00]\n"},
      {"drvdiag -c $D", Heading + "\n  Drv[$D] Ctrl[$C] Child[$0]\n  Drv[$D] Ctrl[$C] Child[$1]\n"},
      {"drvdiag -s -e", "drvdiag: Too many arguments\n", Invalid},
      {"drvdiag 1 2 3 4", "drvdiag: Too many arguments\n", Invalid},
      {"drvdiag -c $D $C $0", "", Invalid},
      {"drvdiag -s 1z", "drvdiag: Handle - '1z' not found\n", Invalid},
      {"drvdiag -s $D FFF", "drvdiag: Handle - 'FFF' not found\n", Invalid},
      {"disconnect $C > NUL\ndrvdiag\ndrvdiag -s", Heading + "No controller handles found.\n"},
  });
}

TEST_F(ConfigurationTest, DrvdiagChoosesTheProtocolByTheLanguage) {
  const std::string Passed = "DrvDiag - ($D,$C,00) Result Success.\n";
  // Tags such as fr-FR go to the newer protocol and three-letter codes such as fra to the older
  // one. A mere beginning is completed, so f becomes fra. The test number printed by the driver
  // shows which of -s, -e and -m was passed on.
  Expect({
      {"drvdiag -s", "test 0 in en-US\n" + Passed},
      {"drvdiag -e -l fr-FR $D $C $1", "test 1 in fr-FR\nDrvDiag - ($D,$C,$1) Result Success.\n"},
      {"drvdiag -s -l fra", "test 0 in fra\n" + Passed},
      {"drvdiag -s -l f", "test 0 in fra\n" + Passed},
      {"drvdiag -m", "test 2 in en-US\nDrvDiag - ($D,$C,00) Result Device Error.\n", SHELL_NOT_FOUND},
  });
  // With only the older protocol left, the default language becomes eng, and en-US is no longer
  // supported.
  Withdraw<EFI_DRIVER_DIAGNOSTICS2_PROTOCOL>();
  Expect({
      {"drvdiag -s", "test 0 in eng\n" + Passed},
      {"drvdiag -s -l en-US", "DrvDiag - ($D,$C,00) Result Unsupported.\n", SHELL_NOT_FOUND},
  });
  Withdraw<EFI_DRIVER_DIAGNOSTICS_PROTOCOL>();
  Expect({{"drvdiag",
           "drvdiag: The protocol 'gEfiDriverDiagnosticsProtocolGuid' is required and not found "
           "(0784924F-E296-11D4-9A49-0090273FC14D)\n"
           "drvdiag: The protocol 'gEfiDriverDiagnostics2ProtocolGuid' is required and not found "
           "(4D330321-025F-4AAC-90D8-5ED900173B63)\n",
           SHELL_NOT_FOUND}});
}

TEST_F(ConfigurationTest, DrvcfgRefusesWrongLines) {
  // An existing file is needed to show that -o does not overwrite, and to let -c -i get past the
  // check that the file exists.
  Volume().Write("old", "x");
  Expect({
      {"drvcfg -z", "drvcfg: Unknown flag - '-z'\n", Invalid},
      {"drvcfg 1 2 3 4", "drvcfg: Too many arguments\n", Invalid},
      {"drvcfg -i new", "drvcfg: File not found - 'new'\n", Invalid},
      {"drvcfg -o old", "drvcfg: File already exists - 'old'\n", Invalid},
      {"drvcfg -o", "drvcfg: Missing argument for flag - '-o'\n", Invalid},
      {"drvcfg -f", "drvcfg: Missing argument for flag - '-f'\n", Invalid},
      {"drvcfg -f x", "drvcfg: Bad value - 'x' for flag - '-f'\n", Invalid},
      {"drvcfg -f 0 1z", "drvcfg: Handle - '1z' not found\n", Invalid},
      {"drvcfg -c -i old", "drvcfg: Invalid argument - '-i'\n", Invalid},
      {"drvcfg -v -f 0", "drvcfg: Flags conflict with - '-v' and '-f'\n", Invalid},
      {"drvcfg -s -o new", "drvcfg: Flags conflict with - '-s' and '-o'\n", Invalid},
      {"drvcfg $C", "Handle [$C] does not support configuration.\n", SHELL_UNSUPPORTED},
      {"drvcfg $D -o new", "Handle [$D] does not support configuration.\n", SHELL_UNSUPPORTED},
  });
  // Several refused lines named this file for output; none of them may have created it.
  EXPECT_FALSE(Volume().Exists("new"));
}

TEST_F(ConfigurationTest, DrvcfgListsValidatesAndSets) {
  const std::string All = BusLine + "\n" + Port0Line + "\n" + Port1Line + "\n";
  const std::string Set = "Set Configuration Options\n";
  const std::string Done = " - Options set.  Action Required is None\n";
  // Port 1 fails validation, yet the bus and port 0 are still reported, and the failure decides
  // the status. When no controller is named, options are set for the driver as a whole, shown as
  // Ctrl[--]. The language fr is completed to fr-FR.
  Expect({
      {"drvcfg", AccessLine + BusLine + "\n"},
      {"drvcfg $S", AccessLine},
      {"drvcfg $D", BusLine + "\n"},
      {"drvcfg $D $0", ""},
      {"drvcfg -c", All},
      {"drvcfg -s -c", All},
      {"drvcfg -v -c",
       "Validate Configuration Options\n" + BusLine + " - Options valid\n" + Port0Line +
           " - Options valid\n" + Port1Line + " - Options not valid. Status = Device Error\n",
       SHELL_DEVICE_ERROR},
      {"drvcfg -s", Set + "<options in en-US>Driver[$D]  Ctrl[--]" + Tail + Done},
      {"drvcfg -s $D $C $1", Set + Port1Line + "<options in en-US>" + Port1Line + Done},
      {"drvcfg -s -l fr",
       Set + "<options in fr-FR>Driver[$D]  Ctrl[--]" + Tail + " - Options not set. Status = Unsupported\n",
       SHELL_DEVICE_ERROR},
      {"drvcfg -f 0x4000",
       "Force Default Configuration to DefaultType 00004000\n" + BusLine +
           " - Force of defaults failed.  Status = Unsupported\n",
       SHELL_DEVICE_ERROR},
  });
  // The older protocol lists its languages as three-letter codes with nothing between them, hence
  // engfra.
  Withdraw<EFI_DRIVER_CONFIGURATION2_PROTOCOL>();
  EXPECT_THAT(Show("drvcfg -s -l fra"), Has("<options in fra>Driver[$D]  Ctrl[--]  Lang[engfra]"));
  // Unloading takes the settings handle away too, so even the HII line is gone. It comes last
  // because $D means nothing afterwards.
  Expect({{"unload -n $D > NUL\ndrvcfg", "DrvCfg No configurable devices were found.\n"},
          {"drvcfg -c", "", SHELL_NOT_FOUND}});
}

TEST_F(ConfigurationTest, TheRequiredActionWaitsForEnterAndCtrlCLeavesItUndone) {
  // The three types ask for a stop, a restart of the controller and a restart of the platform. One
  // Ctrl-C must end the whole command, even with -c and several handles, and leave port 0 in
  // place.
  for (const char* Line : {"drvcfg -c -f 1", "drvcfg -f 2", "drvcfg -f 3"}) {
    Show(Line);
    EXPECT_EQ(Answer("{Ctrl-C}").LastError, SHELL_ABORTED) << Line;
    EXPECT_TRUE(IsAtPrompt());
    EXPECT_THAT(Show("devtree $C"), Has("Ctrl[$0] Port 0"));
  }

  const std::string Forced = " - Defaults forced.  Action Required is ";
  // Naming a child limits the stop to that port, so port 1 stays.
  EXPECT_THAT(Show("drvcfg -f 1 $D $C $0"),
              EndsWith(Port0Line + Forced + "Stop Controller\n\nPress [ENTER] to stop controller"));
  EXPECT_THAT(Answer("{Enter}").Output, EndsWith("Controller stopped\n"));
  EXPECT_EQ(Port(0), nullptr);
  EXPECT_NE(Port(1), nullptr);

  // Port 0 was stopped just above, so finding it again proves that the controller really was
  // restarted.
  EXPECT_THAT(Show("drvcfg -f 2"),
              EndsWith(Forced + "Restart controller\n\nPress [ENTER] to restart controller"));
  EXPECT_THAT(Answer("{Enter}").Output, EndsWith("Controller restarted\n"));
  EXPECT_NE(Port(0), nullptr);

  EXPECT_THAT(Show("drvcfg -f 3"),
              EndsWith(Forced + "Restart platform\n\nPress [ENTER] to restart platform"));
  // Static because the lambda has to convert to a plain function pointer and so cannot capture a
  // local. It outlives a run of the test, hence the clear.
  static std::vector<EFI_RESET_TYPE> Resets;
  Resets.clear();
  // Records the kind of reset and returns, so the test goes on instead of restarting the machine.
  gRT->ResetSystem = [](EFI_RESET_TYPE Kind, auto, auto, auto) { Resets.push_back(Kind); };
  Answer("{Enter}");
  EXPECT_EQ(Resets, std::vector{EfiResetCold});
}

TEST_F(ConfigurationTest, AnExportedListComesBack) {
  Expect({{"drvcfg $S -o one", Complete}, {"drvcfg -o all", Complete}});
  {
    const Buffer Exported = Must(HiiExportPackageList(Settings()));
    EXPECT_EQ(Volume().Read("one"), std::string(Exported.begin(), Exported.end()));
  }
  const std::string Updated = "Handle[$S] successfully updated from file.\n";
  // With a handle, the file goes to that handle. Without one, the device paths stored in the file
  // choose the handles, and each update is announced. The setting is changed before both, so
  // neither can pass on the other's work.
  for (const ShellCase& Case :
       {ShellCase{"drvcfg $S -i one", Complete}, ShellCase{"drvcfg -i all", Updated + Complete}}) {
    ChangeSetting();
    Expect({Case});
    EXPECT_FALSE(IsSettingChanged());
  }
  // Once the driver is gone the path in the file matches nothing. That list is skipped, and the
  // command still completes.
  Expect(
      {{"unload -n $D > NUL\ndrvcfg -i one",
        "DevicePath 'VenHw(5A3B1E01-7C41-4D6B-9E52-0B8F6A1C2D01)' from file not found in HII DB. Skipped.\n" +
            Complete}});
}

TEST_F(ConfigurationTest, AMalformedFileUpdatesNothing) {
  Show("drvcfg $S -o good");
  const std::string Good = Volume().Read("good");
  // Writes the patch over a copy from Offset on; length and Good itself stay the same.
  const auto With = [&](size_t Offset, const std::string& Patch) {
    return std::string(Good).replace(Offset, Patch.size(), Patch);
  };
  // The header of the vendor node: type 1, subtype 4, length 0x14, which is 4 bytes of header and
  // 16 of GUID. The explicit 4 keeps the zero byte.
  const size_t FirstNode = Good.rfind(std::string("\x01\x04\x14\x00", 4));
  ChangeSetting();
  // Offset 16 holds the length of the list, after its GUID, and offset 20 the 24-bit length of the
  // first package. FirstNode + 2 is the length of the path node, and the last byte is the type of
  // the closing package. Lengths of zero matter as much as large ones, since a reader that
  // accepted them would never advance.
  for (const std::string& Bad : {
           std::string(),
           Good.substr(0, Good.size() - 1),
           Good + "more",
           Good + With(16, std::string(4, 0)),
           With(16, "\xFF\xFF\xFF\x7F"),
           With(20, std::string(3, 0)),
           With(20, "\xFF\xFF"),
           With(FirstNode + 2, "\x40"),
           With(FirstNode + 2, std::string(1, 0)),
           With(Good.size() - 1, "\x01"),
       }) {
    Volume().Write("bad", Bad);
    const std::string Refusal = "drvcfg: Read file error - 'bad'\n";
    Expect(
        {{"drvcfg -i bad", Refusal, SHELL_DEVICE_ERROR}, {"drvcfg $S -i bad", Refusal, SHELL_DEVICE_ERROR}});
  }
  // The text changed before the loop is still there, so no damaged file was applied even in part.
  EXPECT_TRUE(IsSettingChanged());
  Show("drvcfg -i good");
}

TEST_F(ConfigurationTest, AnExportIsCompleteOnlyIfTheFileIsWhole) {
  Show("drvcfg $S -o good");
  for (const Fault Kind : {Fault::Allocation, Fault::FileOperation}) {
    bool Fired = true;
    // Moves the fault one operation further each time and stops after the first run that it did
    // not reach.
    for (UINTN N = 1; Fired; ++N) {
      const ShellOutcome Ended = RunWithFault(Kind, N, Numbered("drvcfg $S -o new"));
      Fired = FaultFired();
      // A failed export may leave any file behind, but one that reports completion must match the
      // good export byte for byte.
      if (Ended.Output.contains("complete")) {
        EXPECT_EQ(Volume().Read("new"), Volume().Read("good")) << N;
      }
      // drvcfg -o refuses an existing file, so a leftover would end the next run before it reached
      // the fault.
      if (Volume().Exists("new")) {
        Volume().Remove("new");
      }
    }
  }
}

}  // namespace
