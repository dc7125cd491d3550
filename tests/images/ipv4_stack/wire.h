// Datagrams as the other end of the cable writes and reads them, with code that is not the driver's.
#pragma once

#include "support/machine_test.h"
#include "support/scripted_link.h"

using Ip = EFI_IPv4_ADDRESS;

inline constexpr Ip Own{10, 0, 2, 15};
inline constexpr Ip Peer{10, 0, 2, 2};
inline constexpr Ip Mask24{255, 255, 255, 0};
inline constexpr Ip Everyone{255, 255, 255, 255};
inline constexpr Ip Far{192, 0, 2, 9};

inline constexpr UINT8 Icmp = 1;
inline constexpr UINT8 Igmp = 2;
inline constexpr UINT8 Udp = 17;

inline constexpr UINT16 DontFragment = 0x4000;
inline constexpr UINT16 More = 0x2000;

inline void PrintTo(const Ip& Address, std::ostream* Out) {
  *Out << +Address.Addr[0] << '.' << +Address.Addr[1] << '.' << +Address.Addr[2] << '.' << +Address.Addr[3];
}

inline Bytes operator+(Bytes Front, std::span<const UINT8> Back) {
  Front.insert(Front.end(), Back.begin(), Back.end());
  return Front;
}

inline Bytes Slice(const Bytes& Whole, UINTN Start, UINTN End) {
  return {Whole.begin() + Start, Whole.begin() + End};
}

// No stretch of it is like another.
inline Bytes Pattern(UINTN Size) {
  Bytes Data(Size);
  std::ranges::generate(
      Data, [Next = 1U]() mutable { return static_cast<UINT8>((Next = Next * 69069 + 1) >> 16); });
  return Data;
}

inline UINT16 WireSum(const Bytes& Data) {
  UINT32 Sum = 0;
  for (UINTN Index = 0; Index < Data.size(); ++Index) {
    Sum += Data[Index] << (Index % 2 == 0 ? 8 : 0);
    Sum = (Sum & 0xFFFF) + (Sum >> 16);
  }
  return static_cast<UINT16>(Sum);
}

inline Bytes BigEndian(UINTN Word) { return {static_cast<UINT8>(Word >> 8), static_cast<UINT8>(Word)}; }

// Fills in the checksum field at Offset.
inline Bytes Summed(Bytes Data, UINTN Offset = 2) {
  std::ranges::copy(BigEndian(~WireSum(Data)), Data.begin() + Offset);
  return Data;
}

inline Bytes EchoRequest(const Bytes& Data) { return Summed(Bytes{8, 0, 0, 0, 0x12, 0x34, 0, 7} + Data); }

struct Datagram {
  Ip Src = Peer;
  Ip Dst = Own;
  UINT8 Protocol = Udp;
  UINT8 Tos = 0;
  UINT8 Ttl = 64;
  UINT16 Id = 1;
  UINT16 Fragment = 0;
  Bytes Options;
  Bytes Data;

  Bytes Header() const {
    const UINTN Length = 20 + Options.size();
    return Summed(Bytes{static_cast<UINT8>(0x40 + Length / 4), Tos} + BigEndian(Length + Data.size()) +
                      BigEndian(Id) + BigEndian(Fragment) + Bytes{Ttl, Protocol, 0, 0} + Src.Addr + Dst.Addr +
                      Options,
                  10);
  }
  Bytes Wire() const { return Header() + Data; }

  // The test fails unless the header is sound.
  static Datagram Parse(const Bytes& Wire) {
    const auto Word = [&](UINTN Offset) { return static_cast<UINT16>(Wire[Offset] << 8 | Wire[Offset + 1]); };
    const UINTN Length = (Wire[0] & 0x0F) * 4;
    EXPECT_EQ(Wire[0] >> 4, 4);
    EXPECT_EQ(WireSum(Slice(Wire, 0, Length)), 0xFFFF);
    EXPECT_EQ(std::max<UINTN>(Word(2), 46), std::max<UINTN>(Wire.size(), 46));
    return {LoadUnaligned<Ip>(&Wire[12]),
            LoadUnaligned<Ip>(&Wire[16]),
            Wire[9],
            Wire[1],
            Wire[8],
            Word(4),
            Word(6),
            Slice(Wire, 20, Length),
            Slice(Wire, Length, Word(2))};
  }
};

struct SentDatagram : Datagram {
  host::MacAddress NextHop;
};
