// The messages of date, time and timezone.
#pragma once

#include "shell/commands/file/messages.h"

namespace shell::file::Msg {

MESSAGE(FirmwareValueWrong, 28,
        u"%H%s%N: UEFI function '%H%s%N' returned an incorrect value for: %s (%x).\r\n");
MESSAGE(DateLine, 54, u"%02d/%02d/%04d\r\n");
MESSAGE(DateRecord, 55, u"Date,\"%02d\",\"%02d\",\"%04d\"\r\n");
MESSAGE(TimeInZone, 56, u"%02d:%02d:%02d (UTC%1s%02d:%02d)");
MESSAGE(LocalTime, 57, u"%02d:%02d:%02d (LOCAL)");
MESSAGE(DaylightNotAffected, 58, u" DST: Not Affected\r\n");
MESSAGE(DaylightAffected, 59, u" DST: Affected\r\n");
MESSAGE(DaylightAdjusted, 60, u" DST: Adjusted\r\n");
MESSAGE(DaylightAffectedAndAdjusted, 61, u" DST: Affected and Adjusted\r\n");
MESSAGE(ZoneOffsetLine, 98, u"UTC%1s%02d:%02d\r\n");
MESSAGE(ZoneLocalLine, 99, u"LOCAL\r\n");
MESSAGE(ZoneUnknown, 100, u"No additional information known.");

MESSAGE(ZoneWest1200, 62, u"UTC-12:00, International Date Line West\r\n");
MESSAGE(ZoneWest1100, 63, u"UTC-11:00, Midway Island, Samoa\r\n");
MESSAGE(ZoneWest1000, 64, u"UTC-10:00, Hawaii\r\n");
MESSAGE(ZoneWest0900, 65, u"UTC-09:00, Alaska\r\n");
MESSAGE(ZoneWest0800, 66, u"UTC-08:00, Pacific Time(US & Canada), Tijuana, Portland\r\n");
MESSAGE(ZoneWest0700, 67,
        u"UTC-07:00, Arizona, Chihuahua, La Paz, Mazatlan, Mountain Time (US & Canada)\r\n");
MESSAGE(ZoneWest0600, 68, u"UTC-06:00, Central America, Central Time(US & Canada)\r\n");
MESSAGE(ZoneWest0500, 69, u"UTC-05:00, Bogota, Lima, Quito, Eastern Time(US & Canada)\r\n");
MESSAGE(ZoneWest0430, 70, u"UTC-04:30, Caracas\r\n");
MESSAGE(ZoneWest0400, 71, u"UTC-04:00, Atlantic Time(Canada), Caracas, Santiago\r\n");
MESSAGE(ZoneWest0330, 72, u"UTC-03:30, Newfoundland\r\n");
MESSAGE(ZoneWest0300, 73, u"UTC-03:00, Brasilia, Buenos Aires, Georgetown, Greenland\r\n");
MESSAGE(ZoneWest0200, 74, u"UTC-02:00, Mid-Atlantic\r\n");
MESSAGE(ZoneWest0100, 75, u"UTC-01:00, Azores, Cape Verde Is.\r\n");
MESSAGE(ZoneUtc, 76, u"UTC      , Greenwich Mean Time, Casablanca, Monrovia, Dublin, London\r\n");
MESSAGE(ZoneEast0100, 77, u"UTC+01:00, Amsterdam, Berlin, Bern, Rome, Paris, West Central Africa\r\n");
MESSAGE(ZoneEast0200, 78, u"UTC+02:00, Athens, Istanbul, Bucharest, Cairo, Jerusalem\r\n");
MESSAGE(ZoneEast0300, 79, u"UTC+03:00, Baghdad, Kuwait, Riyadh, Moscow, Nairobi\r\n");
MESSAGE(ZoneEast0330, 80, u"UTC+03:30, Tehran\r\n");
MESSAGE(ZoneEast0400, 81, u"UTC+04:00, Abu Dhabi, Muscat, Baku, Tbilisi, Yerevan\r\n");
MESSAGE(ZoneEast0430, 82, u"UTC+04:30, Kabul\r\n");
MESSAGE(ZoneEast0500, 83, u"UTC+05:00, Ekaterinburg, Islamabad, Karachi, Tashkent\r\n");
MESSAGE(ZoneEast0530, 84, u"UTC+05:30, Chennai, Kolkata, Mumbai, New Delhi\r\n");
MESSAGE(ZoneEast0545, 85, u"UTC+05:45, Kathmandu\r\n");
MESSAGE(ZoneEast0600, 86, u"UTC+06:00, Almaty, Novosibirsk, Astana, Dhaka, Sri Jayawardenepura\r\n");
MESSAGE(ZoneEast0630, 87, u"UTC+06:30, Rangoon\r\n");
MESSAGE(ZoneEast0700, 88, u"UTC+07:00, Bangkok, Hanio, Jakarta, Krasnoyarsk\r\n");
MESSAGE(ZoneEast0800, 89, u"UTC+08:00, Beijing, Chongqing, Hong Kong, Urumqi, Taipei, Perth\r\n");
MESSAGE(ZoneEast0900, 90, u"UTC+09:00, Osaka, Sapporo, Tokyo, Seoul, Yakutsk\r\n");
MESSAGE(ZoneEast0930, 91, u"UTC+09:30, Adelaide, Darwin\r\n");
MESSAGE(ZoneEast1000, 92, u"UTC+10:00, Canberra, Melbourne, Sydney, Guam, Hobart, Vladivostok\r\n");
MESSAGE(ZoneEast1100, 93, u"UTC+11:00, Magadan, Solomon Is., New Caledonia\r\n");
MESSAGE(ZoneEast1200, 94, u"UTC+12:00, Auckland, Wellington, Fiji, Kamchatka, Marshall Is.\r\n");
MESSAGE(ZoneEast1300, 95, u"UTC+13:00, Nuku'alofa\r\n");
MESSAGE(ZoneEast1400, 96, u"UTC+14:00, Line Islands\r\n");
MESSAGE(ZoneLocal, 97, u"LOCAL    , Local Time\r\n");

}  // namespace shell::file::Msg
