// The value forms of the channel and location settings files. No Windows
// headers: the host build tests and fuzzes these parsers natively.
#pragma once
#include <string>

// Channel values are read into a 32-byte buffer (at most 31 bytes).
constexpr int kChannelValueSize = 32;
constexpr int kMaxChannel = 88;

// Parses a ChannelN value "number,station": blanks after the comma are
// skipped, the number must lie in 1..kMaxChannel, and the station is the rest
// (trailing blanks kept). False leaves the slot free.
bool ParseChannelValue(const char *pszValue, int *pnChannel, std::string *pstrStation);

// Formats "%d,%s" into a field of kChannelValueSize bytes. A station name too
// long for the field is cut at a character boundary, so the value stays one
// that the reader takes back whole. Returns the length written.
int FormatChannelValue(int nChannel, const std::string &strStation, char (&szValue)[kChannelValueSize]);

// Parses a MyHomeLocation value "X,Y" (hexadecimal, tenths of dictionary
// units) and returns the point in dictionary units; a number that cannot be
// parsed leaves its coordinate at 0. False for an empty value.
bool ParseHomeLocation(const char *pszValue, long *pnX, long *pnY);

// True when the byte starts a two-byte Shift-JIS character.
inline bool IsSjisLeadByte(unsigned char ch)
{
    return (ch >= 0x81 && ch <= 0x9F) || (ch >= 0xE0 && ch <= 0xFC);
}
