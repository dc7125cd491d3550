/*
 * Runs the shell's tftp command against a scripted server on a simulated link and checks the
 * output, the last error and the local file. The fixture serves 2048 bytes and puts a longer old
 * file f on the volume; ExpectFetched then demands an exact copy, ExpectFailure an untouched f.
 * Tests replace the server's Answer function to send, drop or add packets. An interface needs an
 * address, from GiveAddress or ifconfig, before a download over it can work.
 */
#include <fstream>
#include <random>
#include <set>

#include "base/event.h"
#include "network_fixture.h"
#include "tftp_server.h"

namespace {

// The size is also the seed, so equal sizes give equal bytes and a failing run can be repeated.
std::string Noise(UINTN Size) {
  std::string Made(Size, 0);
  std::ranges::generate(Made, std::minstd_rand(Size));
  return Made;
}

class TftpTest : public NetworkCommandTest {
protected:
  TftpTest() {
    Server.File = Noise(2048);
    Volume().Write("f", Old);
  }

  // Fits failures that end in SHELL_NOT_FOUND; an aborted run sets another code and is checked
  // separately. f must still hold Old, so a test that has already fetched into f has to write Old
  // back first.
  void ExpectFailure(std::string_view Line, const std::string& Ending) {
    const ShellOutcome Outcome = Run(Line);
    EXPECT_THAT(Outcome.Output, EndsWith(Ending));
    EXPECT_EQ(Outcome.LastError, SHELL_NOT_FOUND);
    EXPECT_EQ(Volume().Read("f"), Old);
  }

  void ExpectFetched(std::string_view Line, std::string_view Path = "f") {
    const ShellOutcome Outcome = Run(Line);
    EXPECT_EQ(Outcome.LastError, SHELL_SUCCESS) << Outcome.Output;
    EXPECT_TRUE(Volume().Read(Path) == Server.File) << Line;
  }

  // Longer than the 2048 bytes served, so a replacement that failed to shorten the file would
  // show.
  const std::string Old = std::string(5000, 'o');
  TftpServer Server{Link};
};

TEST_F(TftpTest, RefusesBadLines) {
  const auto Refused = [](const std::string& Line, const std::string& Word) {
    return ShellCase{"tftp " + Line, "tftp: Invalid argument - '" + Word + "'\n", SHELL_INVALID_PARAMETER};
  };
  // The numbers sit just outside their ranges: a port ends at 65535, a block size runs from 8 to
  // 65464. U+0166 has 0x66, the letter f, as its low byte, so narrowing the name would ask for
  // another file.
  ExpectCases({Refused("host f", "host"),
               Refused("-l 65536 1.1.1.1 f", "65536"),
               Refused("-r port 1.1.1.1 f", "port"),
               Refused("-t 0 1.1.1.1 f", "0"),
               Refused("-s 7 1.1.1.1 f", "7"),
               Refused("-s 65465 1.1.1.1 f", "65465"),
               Refused("1.1.1.1 \u0166", "\u0166"),
               {"tftp -x", "tftp: Unknown flag - '-x'\n", SHELL_INVALID_PARAMETER},
               {"tftp 1.1.1.1", "tftp: Too few arguments\n", SHELL_INVALID_PARAMETER},
               {"tftp 1.1.1.1 a b c", "tftp: Too many arguments\n", SHELL_INVALID_PARAMETER}});
}

TEST_F(TftpTest, DrawsItsProgressAndReplacesALongerFile) {
  GiveAddress();
  std::string Expected = "Downloading the file 'dir/sub\\f'\n[" + std::string(40, ' ') + "]       0 Kb";
  // Four blocks of 512 bytes fill 10 of the 40 cells each. Cells / 20 is the whole kilobytes so
  // far: 10 gives 0, 20 and 30 give 1, 40 gives 2.
  for (const UINTN Cells : {10, 20, 30, 40}) {
    Expected += "[" + std::string(Cells - 1, '=') + ">" + std::string(40 - Cells, ' ') + "]       " +
                std::to_string(Cells / 20) + " Kb";
  }
  ExpectCases({{"tftp -l 1234 -r 70 -c 0 -s 512 10.0.2.2 dir/sub\\f", Expected + "\n"}});
  EXPECT_TRUE(Screen().Text().contains("f'\n[" + std::string(39, '=') + ">]       2 Kb\n"))
      << "drawn in place";
  EXPECT_EQ(Volume().Read("f"), Server.File);
  // One request asks for the size and a second fetches the data. 512 is TFTP's default block size
  // and is not sent, whereas 65464 below goes out as an option.
  EXPECT_THAT(Server.Requests,
              testing::ElementsAre("1234>70 dir/sub\\f|octet|tsize|0|", "1234>70 dir/sub\\f|octet|"));

  EXPECT_EQ(Run("tftp 10.0.2.2 f NUL").LastError, SHELL_SUCCESS);
  ExpectFetched("tftp -s 65464 10.0.2.2 f other", "other");
  EXPECT_THAT(Server.Requests.back(), EndsWith(">69 f|octet|blksize|65464|"))
      << "which this server passes over";
}

TEST_F(TftpTest, TriesEachInterfaceOrTheNamedOne) {
  ScriptedLink& Second = AddInterface();
  TftpServer Other(Second);
  Other.File = Server.File;
  ExpectCases({{"ifconfig -s eth1 static 10.0.2.15 255.255.255.0 10.0.2.2", ""}});
  // eth0 has no address. Without -i the command reports that and goes on to eth1; with -i it tries
  // just the named card, matching case.
  const std::string NoAddress = "Unable to configure MTFTP4 protocol on 'eth0' - No mapping\n";
  ExpectFailure("tftp -i eth0 10.0.2.2 f", NoAddress);
  ExpectFailure("tftp -i ETH1 10.0.2.2 f", "Network Interface Card 'ETH1' not found.\n");
  EXPECT_THAT(Output("tftp 10.0.2.2 f g"), StartsWith(NoAddress + "Downloading"));
  EXPECT_THAT(Output("tftp -i eth1 10.0.2.2 f g"), StartsWith("Downloading"));

  EXPECT_OK(Link.Disconnect());
  EXPECT_OK(Second.Disconnect());
  ExpectFailure("tftp 10.0.2.2 f", "No network interface card found.\n");
}

TEST_F(TftpTest, DoesNotTrustTheAnnouncedSize) {
  GiveAddress();
  // The last two are 2^64, which overflows, and 2^64 - 1, which fits in 64 bits but is refused as
  // well.
  for (const char* Size : {"", "12k", "-1", "18446744073709551616", "18446744073709551615"}) {
    Server.AnnouncedSize = Size;
    ExpectFailure("tftp 10.0.2.2 f", "Unable to get the size of the file 'f' on 'eth0' - Unsupported\n");
  }
  Server.AnnouncedSize = "9000000000000000000";
  ExpectFailure("tftp 10.0.2.2 f", "Unable to download the file 'f' on 'eth0' - Out of Resources\n");
  // One byte short of the file, so the data overruns the buffer. The larger 9000 is accepted, and
  // the file ends where the data did.
  Server.AnnouncedSize = "2047";
  ExpectFailure("tftp 10.0.2.2 f", "Unable to download the file 'f' on 'eth0' - Buffer Too Small\n");
  Server.AnnouncedSize = "9000";
  ExpectFetched("tftp 10.0.2.2 f");
  Server.AnnouncedSize.reset();
  Server.File.clear();
  ExpectFetched("tftp 10.0.2.2 f");
}

TEST_F(TftpTest, OutlastsLostRepeatedAndForeignPackets) {
  GiveAddress();
  int Answers = 0;
  Server.Answer = [&](const std::string& Packet) {
    // Odd answers are lost, so a first try goes unheard and the second, the last that -c 2 allows,
    // succeeds.
    if (++Answers % 2 == 0) {
      Server.Send(Packet);
    }
  };
  ExpectFetched("tftp -c 2 -t 1 10.0.2.2 f");

  std::set<std::string> Seen;
  Server.File = Noise(3000);
  Server.Answer = [&](const std::string& Packet) {
    Server.Send(Packet);
    if (Seen.insert(Packet).second) {
      // Packet[3] is the low byte of the block number, enough for the six blocks of 3000 bytes.
      // The strays are the right block from a wrong port, a block too far ahead, 513 bytes where
      // 512 is the limit, a packet shorter than the four-byte header, and a repeat.
      const auto Next = static_cast<UINT16>(Packet[3] + 1);
      Server.Send(TftpServer::Packet(3, Next, "from another port"), 2001);
      Server.Send(TftpServer::Packet(3, Next + 1, "too early"));
      Server.Send(TftpServer::Packet(3, Next, std::string(513, 'x')));
      Server.Send(Packet.substr(0, 3));
      Server.Send(Packet);
    }
  };
  ExpectFetched("tftp 10.0.2.2 f");
}

// A device may pass up frames longer than the link allows, as QEMU's virtio-net does up to 2,038 bytes: each
// is dropped, and the answer behind it is heard.
TEST_F(TftpTest, OutlastsFramesLongerThanTheLinkAllows) {
  GiveAddress();
  Link.LongestFrame = 2038;
  Server.File = Noise(3000);
  Server.Answer = [&](const std::string& Packet) {
    Link.Inject(EtherTypeIp4, Bytes(1600, 0x45), ScriptedLink::Broadcast);
    // With the 14-byte Ethernet header this makes exactly the 2038 bytes of LongestFrame.
    Link.Inject(EtherTypeIp4, Bytes(2024, 0x45));
    Server.Send(Packet);
  };
  const UINT64 Before = ElapsedMilliseconds();
  ExpectFetched("tftp 10.0.2.2 f");
  EXPECT_LT(ElapsedMilliseconds() - Before, 1000U) << "with no tries spent";
}

TEST_F(TftpTest, ATransferThatBreaksOffLeavesTheLocalFile) {
  GiveAddress();
  Server.Answer = [](const std::string&) {};
  const UINT64 Before = ElapsedMilliseconds();
  ExpectFailure("tftp -c 3 -t 2 10.0.2.2 f", "Unable to get the size of the file 'f' on 'eth0' - Time out\n");
  // -c counts the first try too: three requests of two seconds each make 6000 ms.
  EXPECT_EQ(Server.Requests.size(), 3U);
  EXPECT_NEAR(ElapsedMilliseconds() - Before, 6000, 600);

  Server.Answer = [&](const std::string& Packet) {
    Server.Send(Packet.starts_with(TftpServer::Packet(3, 3)) ? TftpServer::Packet(5, 0, "gone") : Packet);
  };
  ExpectFailure("tftp 10.0.2.2 f", "Kb\nUnable to download the file 'f' on 'eth0' - TFTP Error\n");
}

// Ctrl-C ends a long download where it stands, and no other interface starts it afresh.
TEST_F(TftpTest, CtrlCEndsADownloadAndLeavesTheLocalFile) {
  ScriptedLink& Second = AddInterface();
  TftpServer Other(Second);
  ExpectCases({{"ifconfig -s eth0 static 10.0.2.15 255.255.255.0 10.0.2.2", ""},
               {"ifconfig -s eth1 static 10.0.2.16 255.255.255.0 10.0.2.2", ""}});
  Server.File = Other.File = Noise(512 * 1024);
  Console().PressWhenPrinted("[=>", "{Ctrl-C}");
  const ShellOutcome Outcome = Run("tftp 10.0.2.2 f");
  EXPECT_THAT(Outcome.Output, EndsWith("Kb\nUnable to download the file 'f' on 'eth0' - Aborted\n"));
  EXPECT_EQ(Outcome.LastError, SHELL_ABORTED);
  EXPECT_TRUE(Other.Requests.empty());
  EXPECT_TRUE(Volume().Read("f") == Old);
  ExpectFetched("tftp 10.0.2.2 f");
}

// Nor does a server that falls silent hold Ctrl-C up, whether it has yet to tell the size or stops in a file
// too small for the progress bar to have looked at the keys.
TEST_F(TftpTest, CtrlCEndsAWaitOnASilentServerWithinASecond) {
  GiveAddress();
  Server.File = Noise(20'000);
  const std::pair<UINTN, std::string> Cases[] = {
      {1, "Unable to get the size of the file 'f' on 'eth0' - Aborted\n"},
      {4, "Kb\nUnable to download the file 'f' on 'eth0' - Aborted\n"}};
  for (const auto& [FirstUnanswered, Ending] : Cases) {
    // The counter lives in the closure, so it starts at 0 for each case. The key is pressed once,
    // at the first answer withheld.
    Server.Answer = [&, Answers = UINTN{0}](const std::string& Packet) mutable {
      if (++Answers < FirstUnanswered) {
        Server.Send(Packet);
      } else if (Answers == FirstUnanswered) {
        Console().Press("{Ctrl-C}");
      }
    };
    const UINT64 Before = ElapsedMilliseconds();
    const ShellOutcome Outcome = Run("tftp 10.0.2.2 f");
    EXPECT_LT(ElapsedMilliseconds() - Before, 1000U) << Ending;
    EXPECT_THAT(Outcome.Output, EndsWith(Ending));
    EXPECT_EQ(Outcome.LastError, SHELL_ABORTED);
    EXPECT_EQ(Volume().Read("f"), Old);
  }
}

// A cable pulled for a while costs the tries that fall in that time, as lost answers would, whether it goes
// before the request or in the middle of the file; only a loss that outlasts them all ends the download.
class LostLinkTest : public TftpTest {
protected:
  // Pulls the cable as the server is about to give answer number Pulled (counting from 1), or before the
  // request when it is 0, and plugs it back in Lasting milliseconds later.
  void PullCable(UINTN Pulled, UINT64 Lasting) {
    Link.SetCablePlugged(true);
    mPulledAt.reset();
    mLasting = Lasting;
    UINTN Answers = 0;
    // The answer that triggers the pull is lost, as are those after it until OnTick clears
    // mPulledAt. Counting starts at 1, so 0 never matches here and is handled below.
    Server.Answer = [this, Pulled, Answers](const std::string& Packet) mutable {
      if (++Answers == Pulled) {
        Pull();
      } else if (!mPulledAt) {
        Server.Send(Packet);
      }
    };
    if (Pulled == 0) {
      Pull();
    }
  }

  // OnTick uses Link, so the timer event is given up before the base fixture is torn down.
  void TearDown() override {
    mTicks = {};
    TftpTest::TearDown();
  }

private:
  void Pull() {
    Link.SetCablePlugged(false);
    mPulledAt = ElapsedMilliseconds();
  }

  void OnTick() {
    if (mPulledAt && ElapsedMilliseconds() - *mPulledAt >= mLasting) {
      Link.SetCablePlugged(true);
      mPulledAt.reset();
    }
  }

  Event mTicks = [this] {
    Event Made = Must(Event::Calling<&LostLinkTest::OnTick>(*this, TPL_CALLBACK, EVT_TIMER));
    // Timer periods are in units of 100 ns, so this is 100 ms, and the cable may return that much
    // late.
    EXPECT_OK(Made.SetTimer(TimerPeriodic, 100 * 10'000));
    return Made;
  }();
  UINT64 mLasting = 0;
  std::optional<UINT64> mPulledAt;
};

TEST_F(LostLinkTest, SpendsTriesOnALostLinkAsOnLostAnswers) {
  GiveAddress();
  Server.File = Noise(5000);
  ExpectFetched("tftp 10.0.2.2 f");
  Volume().Write("f", Old);
  PullCable(0, 60'000);
  const UINT64 Before = ElapsedMilliseconds();
  ExpectFailure("tftp -t 1 -c 3 10.0.2.2 f", "Unable to get the size of the file 'f' on 'eth0' - No Media\n");
  EXPECT_NEAR(ElapsedMilliseconds() - Before, 3000, 300);
  PullCable(4, 60'000);
  ExpectFailure("tftp -t 1 -c 3 10.0.2.2 f", "Kb\nUnable to download the file 'f' on 'eth0' - No Media\n");
  for (const UINTN Pulled : {0, 4}) {
    // Six seconds use up the first tries of four seconds each, out of 24 seconds in all.
    PullCable(Pulled, 6000);
    ExpectFetched("tftp -t 4 -c 6 10.0.2.2 f");
  }
}

TEST_F(TftpTest, NeverReplacesADirectoryOrAFileThatItCannotDelete) {
  GiveAddress();
  Volume().MakeDirectory("dir");
  Volume().MakeReadOnly("f");
  for (const std::string Path : {"dir", "dir\\", "fs0:\\", "f"}) {
    ExpectFailure("tftp 10.0.2.2 x " + Path, "tftp: Cannot open file - '" + Path + "'\n");
  }
  ExpectFailure("tftp 10.0.2.2 dir/", "tftp: Cannot open file - ''\n");
  EXPECT_THAT(Volume().List(), testing::ElementsAre("dir/", "f"));
}

// The old file goes only once the new one is known to fit; a new name is not left behind empty.
TEST_F(TftpTest, AFileThatDoesNotFitLeavesTheOldOne) {
  GiveAddress();
  // Leaves 16,384 bytes, of which f already takes 5000. 20,000 bytes cannot fit even with f gone;
  // 15,000 fit only if the room of the old f is counted.
  Volume().Write("filler", std::string(TemporaryVolume::DefaultCapacity - 16 * 1024, 'x'));
  Server.File = Noise(20'000);
  ExpectFailure("tftp 10.0.2.2 f", "Kb\nUnable to write into file 'f' - Volume Full\n");
  ExpectFailure("tftp 10.0.2.2 f g", "Kb\nUnable to write into file 'g' - Volume Full\n");
  EXPECT_THAT(Volume().List(), testing::ElementsAre("f", "filler"));
  Server.File = Noise(15'000);
  ExpectFetched("tftp 10.0.2.2 f");
}

TEST_F(TftpTest, SucceedsOnlyWithTheWholeFileWhateverFails) {
  GiveAddress();
  for (const Fault Kind : {Fault::FileOperation, Fault::Allocation}) {
    // N picks the operation that fails, and the first run that ends without reaching it ends the
    // loop. N == 1 lets the first run start before FaultFired has anything to report.
    for (UINTN N = 1; N == 1 || FaultFired(); ++N) {
      Volume().Write("f", Old);
      const ShellOutcome Outcome = RunWithFault(Kind, N, "tftp 10.0.2.2 f");
      if (Outcome.LastError == SHELL_SUCCESS && Outcome.Output.contains("Downloading")) {
        EXPECT_TRUE(Volume().Read("f") == Server.File) << N << Outcome.Output;
      } else if (Volume().Exists("f")) {
        EXPECT_TRUE(Volume().Read("f") == Old || Volume().Read("f") == Server.File)
            << "a part of the new one: " << N << Outcome.Output;
      }
    }
  }
}

TEST_F(TftpTest, BlockNumbersWrapWithARealServer) {
  const TemporaryFolder Served;
  // At 8 bytes a block this takes 66,001 blocks, more than a 16-bit block number can count, so it
  // wraps after 65535. The last block holds 3 bytes, and being short it ends the transfer.
  Server.File = Noise(8 * 66000 + 3);
  std::ofstream(Served.Folder() / "f") << Server.File;
  Link.OnSent = nullptr;
  Link.JoinUserNetwork(Served.Folder());
  GiveAddress();
  ExpectFailure("tftp 10.0.2.2 missing f",
                "Unable to get the size of the file 'missing' on 'eth0' - TFTP Error\n");
  ExpectFetched("tftp -s 8 10.0.2.2 f");
}

}  // namespace
