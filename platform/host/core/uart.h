// The registers of a PL011, as far as sending goes.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "host/machine.h"

namespace host {

class Uart : public Registers {
public:
  static constexpr UINTN Base = 0xFFF3'2000;  // that of the default board
  static constexpr UINTN Size = 0x1000;

  UINT64 ReadRegister(UINTN Offset, UINTN Width) override;
  void WriteRegister(UINTN Offset, UINTN Width, UINT64 Value) override;

  // Everything sent so far.
  std::string Sent;
  // Called with each whole line, without its ending.
  std::function<void(std::string_view)> OnLine;

  static bool IsAssertion(std::string_view Line) { return Line.contains("ASSERT ["); }

private:
  void Send(char Byte);

  std::map<UINTN, UINT32> mSettings;
  std::string mLine;
  UINTN mQueued = 0;
};

}  // namespace host
