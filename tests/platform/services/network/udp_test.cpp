/*
 * Checks building and parsing of UDP datagrams against fixed wire bytes, with no network or
 * firmware services behind them. Each sample is decoded from hex and parsed with its addresses,
 * which go in separately because the checksum covers them though the UDP header does not carry
 * them. The tests then go from intact bytes to damaged, padded, cut and checksum-less ones.
 */
#include "services/network/udp.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using services::UdpDatagram;
using services::UdpEnd;

// Takes two digits at a time, so "0045" gives 0x00, 0x45; a last unpaired digit is dropped, and
// std::stoi throws on a pair that does not start as a number.
std::vector<UINT8> FromHex(std::string_view Hex) {
  std::vector<UINT8> Bytes;
  for (UINTN At = 0; At + 1 < Hex.size(); At += 2) {
    Bytes.push_back(static_cast<UINT8>(std::stoi(std::string(Hex.substr(At, 2)), nullptr, 16)));
  }
  return Bytes;
}

// Datagrams whose checksums were worked out apart from this code: payloads of odd and even length.
struct Sample {
  UdpEnd From;
  UdpEnd To;
  std::string_view Wire;  // the header, then the payload
};

// In the first, 0x0045 is port 69, 0xc000 is 49152 and 0x000f is 15: 8 bytes of header and 7 of
// payload, whose odd last byte is summed as 0x6300.
const Sample Samples[] = {
    {{{10, 0, 2, 2}, 69}, {{10, 0, 2, 15}, 49152}, "0045c000000f631300030001616263"},
    {{{192, 168, 79, 1}, 1234},
     {{192, 168, 79, 2}, 0xC0DE},
     "04d2c0de00483655000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f202122232425262728292a2b"
     "2c2d2e2f303132333435363738393a3b3c3d3e3f"},
    {{{10, 0, 2, 15}, 49152}, {{10, 0, 2, 2}, 69}, "c0000045000c277b00040001"},
};

// At an odd address as well, where each pair of bytes is summed in the other lane.
TEST(UdpDatagramTest, MakesAndChecksTheHeaderOfRfc768) {
  for (const auto& [Each, Offset] :
       {std::pair{Samples[0], 0}, std::pair{Samples[0], 1}, std::pair{Samples[1], 0},
        std::pair{Samples[1], 1}, std::pair{Samples[2], 0}, std::pair{Samples[2], 1}}) {
    std::vector<UINT8> Room = FromHex(Each.Wire);
    // Room owns the bytes that Wire, Payload and Parsed->Payload point into, so it must not grow
    // after this.
    Room.insert(Room.begin(), Offset, 0);
    const ByteSpan Wire = ByteSpan(Room).subspan(Offset);
    const ByteSpan Payload = Wire.subspan(sizeof(services::UdpHeader));
    const services::UdpHeader Made = UdpDatagram{Each.From, Each.To, Payload}.Header();
    EXPECT_TRUE(std::ranges::equal(BytesOf(Made), Wire.first(sizeof(Made)))) << Each.Wire;

    const Result<UdpDatagram> Parsed = UdpDatagram::Parse(Each.From.Address, Each.To.Address, Wire);
    ASSERT_TRUE(Parsed.has_value()) << Each.Wire;
    EXPECT_EQ(Parsed->From.Port, Each.From.Port);
    EXPECT_EQ(Parsed->To.Port, Each.To.Port);
    // The same pointer, not just equal bytes: parsing gives a view into the input.
    EXPECT_EQ(Parsed->Payload.data(), Payload.data());
    EXPECT_EQ(Parsed->Payload.size(), Payload.size());
  }
}

// Every byte is covered, the pseudo-header's addresses too, and a byte after the datagram's length is not.
TEST(UdpDatagramTest, RefusesEveryChangedByteAndTakesOnlyItsLength) {
  for (const Sample& Each : Samples) {
    std::vector<UINT8> Wire = FromHex(Each.Wire);
    for (UINTN At = 0; At < Wire.size(); ++At) {
      // In the length this bit only adds: 0x000f becomes 0x001f, 31 bytes where 15 are present. No
      // sample's checksum turns into 0, which would mean that there is none.
      Wire[At] ^= 0x10;
      const Result<UdpDatagram> Changed = UdpDatagram::Parse(Each.From.Address, Each.To.Address, Wire);
      EXPECT_EQ(Changed ? EFI_SUCCESS : Changed.error(), EFI_PROTOCOL_ERROR)
          << Each.Wire << " changed at " << At;
      Wire[At] ^= 0x10;
    }
    EFI_IPv4_ADDRESS Other = Each.To.Address;
    // A new address is needed, since swapping the two would leave the sum as it was.
    Other.Addr[3] ^= 1;
    EXPECT_FALSE(UdpDatagram::Parse(Each.From.Address, Other, Wire).has_value());
    EXPECT_FALSE(UdpDatagram::Parse(Other, Each.To.Address, Wire).has_value());

    Wire.push_back(0x5A);
    const Result<UdpDatagram> Padded = UdpDatagram::Parse(Each.From.Address, Each.To.Address, Wire);
    ASSERT_TRUE(Padded.has_value());
    EXPECT_EQ(Padded->Payload.size(), Wire.size() - 1 - sizeof(services::UdpHeader));
    // Drops the added byte and one of the datagram's own, leaving 14 of the first sample's 15.
    Wire.resize(Wire.size() - 2);
    EXPECT_FALSE(UdpDatagram::Parse(Each.From.Address, Each.To.Address, Wire).has_value());
  }
}

TEST(UdpDatagramTest, TakesADatagramWithoutAChecksumAsItIs) {
  std::vector<UINT8> Wire = FromHex(Samples[0].Wire);
  Wire[6] = Wire[7] = 0;
  // The payload no longer fits the checksum that was cleared, so only skipping the check lets it
  // through.
  Wire.back() ^= 0xFF;
  EXPECT_TRUE(UdpDatagram::Parse(Samples[0].From.Address, Samples[0].To.Address, Wire).has_value());
}

}  // namespace
