// Every fuzz target. Its name is also that of its folder in inputs/ and of its file in dictionaries/.
#pragma once

#include <functional>
#include <ostream>
#include <string_view>

#include "base/memory.h"
#include "fuzz/mutation.h"

// Gives a target one input. It may hold a machine, so only one exists at a time.
using Feeder = std::function<void(ByteSpan Input)>;
using FeederMaker = Feeder();

FeederMaker FuzzCommandLine, FuzzScript;
FeederMaker FuzzDevicePathBytes, FuzzDevicePathText, FuzzLoadOption;
FeederMaker FuzzIpv4Frames, FuzzIpv4Variable, FuzzConfigString, FuzzIpv4Reassembly, FuzzTftpServer;
FeederMaker FuzzDmpstoreFile, FuzzDrvcfgFile, FuzzOptionRom;
FeederMaker FuzzSmbios, FuzzPci, FuzzBootSector;
FeederMaker FuzzTextEditor, FuzzHexEditor;
FeederMaker FuzzSetupApp;

// The targets whose inputs have a shape that a byte-wise mutation breaks mutate them themselves.
Mutator MutateLoadOption, MutateDmpstoreFile;

struct FuzzTarget {
  std::string_view Name;
  FeederMaker* MakeFeeder;
  Mutator* Mutate = nullptr;  // where libFuzzer's mutation of bytes does not do
};

// For the names of the tests that each target has.
inline void PrintTo(const FuzzTarget& Target, std::ostream* Out) { *Out << Target.Name; }

inline constexpr FuzzTarget FuzzTargets[] = {
    {"command_line", FuzzCommandLine},
    {"script", FuzzScript},
    {"device_path_bytes", FuzzDevicePathBytes},
    {"device_path_text", FuzzDevicePathText},
    {"load_option", FuzzLoadOption, MutateLoadOption},
    {"ipv4_frames", FuzzIpv4Frames},
    {"ipv4_variable", FuzzIpv4Variable},
    {"config_string", FuzzConfigString},
    {"ipv4_reassembly", FuzzIpv4Reassembly},
    {"tftp_server", FuzzTftpServer},
    {"dmpstore_file", FuzzDmpstoreFile, MutateDmpstoreFile},
    {"drvcfg_file", FuzzDrvcfgFile},
    {"option_rom", FuzzOptionRom},
    {"smbios", FuzzSmbios},
    {"pci", FuzzPci},
    {"boot_sector", FuzzBootSector},
    {"text_editor", FuzzTextEditor},
    {"hex_editor", FuzzHexEditor},
    {"setup_app", FuzzSetupApp},
};
