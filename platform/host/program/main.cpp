// kestrane-host: one machine, on real time, with the user's terminal or a script as its console.
#include <unistd.h>

#include <iostream>
#include <sstream>

#include "host/core/core.h"
#include "host/devices/folder_volume.h"
#include "host/devices/pci_bus.h"
#include "host/devices/plain_output.h"
#include "host/devices/serial_port.h"
#include "host/devices/smbios_tables.h"
#include "host/devices/terminal.h"
#include "host/devices/text_console.h"
#include "host/devices/unicode_collation.h"
#include "host/devices/user_network.h"
#include "host/program/options.h"
#include "host/temporary_folder.h"
#include "host/variable_file.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// Tells a mistake on the command line apart from a run that failed, which gives EXIT_FAILURE.
constexpr int BadCommandLine = 2;
// RunMachine loads this one straight from the image folder, so it is left out of the copies.
constexpr std::string_view LauncherName = "Launcher.efi";

void Say(std::string_view Message) { std::cerr << "run: " << Message << '\n'; }

// The machine's own volume holds copies, so that nothing done to it outlasts the run.
void FillOwnVolume(const fs::path& Folder, const Options& Chosen) {
  for (const fs::path& File : fs::directory_iterator(ImageFolder())) {
    if (File.extension() == ".efi" && File.filename() != LauncherName) {
      fs::copy(File, Folder);
    }
  }
  // The application may be one of the images just copied, as the default Shell.efi is. Without
  // overwrite_existing the second copy would throw.
  fs::copy(Chosen.Application, Folder, fs::copy_options::overwrite_existing);
  if (!Chosen.Script.empty()) {
    // The fixed name lets CommandLine refer to the script whatever the user's file is called.
    fs::copy(Chosen.Script, Folder / "script.nsh");
  }
}

std::u16string CommandLine(const Options& Chosen) {
  fs::path Line = Chosen.Application.filename();
  if (!Chosen.Script.empty()) {
    // The user's volumes are numbered from 0 and the machine's own comes next, so after two
    // --volume options the script is on FS2. This must agree with the order in AttachDevices.
    Line += " -nomap -noversion -_exit FS" + std::to_string(Chosen.Volumes.size()) + ":\\script.nsh";
  }
  return Line.u16string();
}

void AttachConsole(Machine& Computer, const Options& Chosen) {
  const bool IsScripted = !Chosen.Script.empty();
  if (IsScripted) {
    Computer.Attach<TextConsole>(std::make_unique<PlainOutput>());
  } else {
    Computer.Attach<TextConsole>(std::make_unique<Terminal>());
    // The hint is only for someone at a keyboard, not for input from a pipe or file.
    if (isatty(STDIN_FILENO)) {
      EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Output = Computer.SystemTable().ConOut;
      Ignore(Output->OutputString(Output, u"run: press Ctrl-] to leave\r\n"));
    }
  }
  // IsScripted is captured by value because the handler outlives this function. With a script, an
  // assertion ends the run as a failure, since RunMachine throws this Stop on; at a terminal the
  // line is only printed.
  Computer.Internals().DebugUart.OnLine = [IsScripted](std::string_view Line) {
    std::cerr << Line << '\n';
    if (IsScripted && Uart::IsAssertion(Line)) {
      throw Stop(StopReason::Assertion, "an assertion failed");
    }
  };
}

// Gives the handle of the machine's own volume, which comes after the user's.
EFI_HANDLE AttachDevices(Machine& Computer, const Options& Chosen, const fs::path& OwnFolder) {
  // Attached first, so the stored variables are loaded before any other device is made. As devices
  // are destroyed newest first, it also goes last and can still record what the others write.
  if (!Chosen.State.empty()) {
    Computer.Attach<VariableFile>(Chosen.State);
  }
  AttachConsole(Computer, Chosen);
  Computer.Attach<UnicodeCollation>();
  Computer.Attach<SerialPort>();
  Computer.Attach<PciBus>();
  Computer.Attach<SmbiosTables>();
  Computer.Attach<UserNetworkPort>(Chosen.Tftp);
  UINT16 Index = 0;
  for (const fs::path& Folder : Chosen.Volumes) {
    Computer.Attach<FolderVolume>(Folder, VolumeOptions{.Index = Index++});
  }
  // Index now equals the number of the user's volumes, the same number that CommandLine puts after
  // "FS".
  return Computer.Attach<FolderVolume>(OwnFolder, VolumeOptions{.Index = Index}).Handle();
}

// Gives the status of the application or of a reset. Any other stop is thrown on.
EFI_STATUS RunMachine(const Options& Chosen) {
  // Declared before the machine, so that the folder is removed only after the volume that uses it
  // is gone.
  const TemporaryFolder Own;
  FillOwnVolume(Own.Folder(), Chosen);
  Machine Computer(TimeSource::Real);
  EFI_HANDLE Volume = AttachDevices(Computer, Chosen, Own.Folder());
  // Volume becomes the launcher's device, from whose root it starts the application. If loading
  // fails, TRY returns that status from here.
  EFI_HANDLE Launcher =
      TRY(Computer.Internals().LoadFile(ImageFolder() / LauncherName, CommandLine(Chosen), Volume));
  try {
    return Computer.Boot().StartImage(Launcher, nullptr, nullptr);
  } catch (const Stop& Stopped) {
    // ResetStatus is EFI_SUCCESS unless someone set it, so a plain power-off counts as success.
    // Other stops reach main as a std::exception, and their message is printed.
    if (Stopped.Reason == StopReason::Reset || Stopped.Reason == StopReason::PowerOff) {
      return Stopped.ResetStatus;
    }
    throw;
  }
}

}  // namespace
}  // namespace host

// A trap is a crash like any other: it gets a report and a failure status.
extern "C" const char* __asan_default_options() { return "handle_sigill=1:handle_sigtrap=1:handle_abort=1"; }

// Exits with 0 after success or --help, with 2 after a bad command line, and with 1 after any
// other failure, including an application that returned an error.
int main(int Count, char** Arguments) {
  using namespace host;
  try {
    const Options Chosen = Options::Parse({Arguments + 1, Arguments + Count});
    if (Chosen.IsHelpWanted) {
      std::cout << "usage: " << Options::Usage << '\n';
      return EXIT_SUCCESS;
    }
    const EFI_STATUS Status = RunMachine(Chosen);
    if (Status == EFI_SUCCESS) {
      return EXIT_SUCCESS;
    }
    std::ostringstream Message;
    Message << Chosen.Application.stem().string() << " ended with status 0x" << std::hex << std::uppercase
            << static_cast<UINTN>(Status);
    // This goes on to the EXIT_FAILURE at the end, as does a caught exception that is not a
    // std::invalid_argument.
    Say(Message.str());
  } catch (const std::invalid_argument& Mistake) {
    // std::invalid_argument is itself a std::exception, so its handler must stand before the
    // general one.
    Say(Mistake.what());
    return BadCommandLine;
  } catch (const std::exception& Trouble) {
    Say(Trouble.what());
  }
  return EXIT_FAILURE;
}
