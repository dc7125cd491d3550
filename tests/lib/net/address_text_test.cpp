/*
 * Checks how IPv4 and IPv6 addresses are read from text, and what counts as link-local. Accepted
 * IPv6 texts are compared with inet_pton, while the rules that are stricter or looser than that
 * function have their own expectations. Malformed texts must all give EFI_INVALID_PARAMETER.
 */
#include "net/address_text.h"

#include <arpa/inet.h>

#include "net/ip6_address.h"
#include "support/machine_test.h"

namespace {

class AddressTextTest : public MachineTest {};

TEST_F(AddressTextTest, ReadsIp4WithEmptyPartsAndASuffix) {
  EXPECT_EQ(Must(NetTextToIp4(u"1..2.3")), (EFI_IPv4_ADDRESS{1, 0, 2, 3}));
  // Leading zeros don't limit the length of a part, and the empty part before the slash counts as
  // zero.
  EXPECT_EQ(Must(NetTextToIp4(u"255.0000009.3./8")), (EFI_IPv4_ADDRESS{255, 9, 3, 0}));
  // The suffix doesn't affect the address: it may be empty, and 99 passes although IPv4 has only
  // 32 bits.
  for (const CHAR16* Text : {u"1.2.3.4", u"1.2.3.4/", u"1.2.3.4/99"}) {
    EXPECT_EQ(Must(NetTextToIp4(Text)), (EFI_IPv4_ADDRESS{1, 2, 3, 4}));
  }
  for (const CHAR16* Text : {u"", u"1.2.3", u"1.2.3.4.5", u"1.2.3.4.", u"1.2.3.256", u"1.2.3.a", u"1.2/8.3.4",
                             u" 1.2.3.4", u"1.2.3.4/x", u"1.2.3.18446744073709551617", u"1.2.3.\u0134"}) {
    EXPECT_EQ(StatusOf(NetTextToIp4(Text)), EFI_INVALID_PARAMETER) << testing::PrintToString(Text);
  }
}

TEST_F(AddressTextTest, ReadsIp6AsTheCLibraryDoes) {
  for (const std::string Text :
       {"::", "::1", "1::", "fe80::0001", "2000:aaaa::10/24", "1:2:3:4:5:6:7::", "::1:2:3:4:5:6:7",
        "1:2:3:4:5:6:7:8", "2001:db8::abc/64", "1:0::2:0", "0001:0000:ABCD::", "1::2:3:4:5:6:7"}) {
    EFI_IPv6_ADDRESS Expected;
    // inet_pton takes no prefix length, so the text is cut at the slash. Without a slash the whole
    // text is used.
    ASSERT_EQ(inet_pton(AF_INET6, Text.substr(0, Text.find('/')).c_str(), &Expected), 1);
    EXPECT_EQ(NetAsciiTextToIp6(Text), Expected) << Text;
  }
  // inet_pton allows at most four digits in a group, so the five zeros are compared with the short
  // form instead.
  EXPECT_EQ(Must(NetTextToIp6(u"1:00000::")), Must(NetTextToIp6(u"1::")));
}

TEST_F(AddressTextTest, RefusesMalformedIp6AndMixedStyles) {
  // Leading zeros must be kept or dropped throughout: 1::0001 drops them in the first group and
  // keeps them in the last. A group such as fe80 fits either style. The remaining cases have wrong
  // group counts, stray colons, a second double colon, a misplaced slash, or a group that is too
  // large or not hex.
  for (const char* Text : {"",
                           ":",
                           ":::",
                           "1::0",
                           "::/0",
                           ":1::",
                           "1::2:",
                           "1:2:3:4:5:6:7",
                           "1:2:3:4:5:6:7:",
                           "1:2:3:4:5:6:7:8:9",
                           "1::2::3",
                           "0001:1::",
                           "1::0001",
                           "1:012::",
                           "1:00::",
                           "1:000::",
                           "1:2:3:4:5:6:7::8",
                           "::1:2:3:4:5:6:7:8",
                           "1:2:3:4:5:6:7:8::",
                           "2001:db8::0abc/64",
                           "1/8::",
                           "::1/8:2",
                           "10000::",
                           "g::"}) {
    EXPECT_EQ(StatusOf(NetAsciiTextToIp6(Text)), EFI_INVALID_PARAMETER) << Text;
  }
  // U+0131 has the low byte 0x31, the digit 1, and must not be taken for it.
  EXPECT_EQ(StatusOf(NetTextToIp6(u"::\u0131")), EFI_INVALID_PARAMETER);
}

TEST_F(AddressTextTest, LinkLocalIsExactlyOnePrefix) {
  EXPECT_TRUE(NetIsIp6LinkLocal(Must(NetTextToIp6(u"fe80::1"))));
  // The 54 bits after the first ten must be zero as well, and here the fourth group is 1.
  EXPECT_FALSE(NetIsIp6LinkLocal(Must(NetTextToIp6(u"fe80:0:0:1::1"))));
}

}  // namespace
