// A TFTP server at 10.0.2.2 on a scripted link, which can be made to misbehave.
#pragma once

#include <algorithm>

#include "net/checksum.h"
#include "support/scripted_link.h"

class TftpServer {
public:
  explicit TftpServer(ScriptedLink& Link) : mLink(Link) {
    Link.OnSent = std::bind_front(&TftpServer::OnFrame, this);
  }

  static std::string Packet(UINT16 OpCode, UINT16 Number, std::string_view Rest = "") {
    return Number16(OpCode) + Number16(Number) + std::string(Rest);
  }

  // To the port of the last request, without a UDP checksum.
  void Send(const std::string& Payload, UINT16 FromPort = 2000) {
    using namespace std::string_literals;
    const std::string Udp =
        Number16(FromPort) + mClientPort + Number16(8 + Payload.size()) + Number16(0) + Payload;
    std::string Ip = "\x45\0"s + Number16(20 + Udp.size()) + "\0\0\0\0\x40\x11\0\0\x0A\0\2\2\x0A\0\2\x0F"s;
    StoreUnaligned16(&Ip[10], NetChecksumField(NetblockChecksum(BytesOf(Ip))));
    mLink.Inject(EtherTypeIp4, BytesOf(Ip + Udp));
  }

  std::string File;
  std::optional<std::string> AnnouncedSize;  // an empty one leaves the option unanswered
  std::function<void(const std::string&)> Answer = [this](const std::string& Payload) { Send(Payload); };
  std::vector<std::string> Requests;  // "LOCAL>SERVER name|mode|option|value|", with the ports

private:
  static std::string Number16(UINTN Value) {
    return {static_cast<char>(Value >> 8), static_cast<char>(Value)};
  }

  void OnFrame(const LinkFrame& Frame) {
    if (Frame.Type != EtherTypeIp4 || Frame.Payload[9] != 17) {
      return;
    }
    const auto NumberAt = [&](UINTN Offset) {
      return std::byteswap(LoadUnaligned16(&Frame.Payload[Offset]));
    };
    if (NumberAt(28) == 4) {
      SendBlock(NumberAt(30) + 1);
    } else if (NumberAt(28) == 1) {
      std::string Text(Frame.Payload.begin() + 30, Frame.Payload.begin() + NumberAt(2));
      std::ranges::replace(Text, '\0', '|');
      Requests.push_back(std::to_string(NumberAt(20)) + ">" + std::to_string(NumberAt(22)) + " " + Text);
      mClientPort = Number16(NumberAt(20));
      if (Text.ends_with("tsize|0|") && AnnouncedSize != "") {
        Answer(Number16(6) + "tsize" + '\0' + AnnouncedSize.value_or(std::to_string(File.size())) + '\0');
      } else {
        SendBlock(1);
      }
    }
  }

  void SendBlock(UINT16 Number) {
    if (const UINTN Start = (Number - 1) * UINTN{512}; Start <= File.size()) {
      Answer(Packet(3, Number, File.substr(Start, 512)));
    }
  }

  ScriptedLink& mLink;
  std::string mClientPort;
};
