#include "ChannelValues.h"
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

bool IsSpace(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

// The leading decimal number, as the C library's atoi reads it, clamped so
// that an overlong number cannot overflow (it is refused as out of range anyway).
long LeadingNumber(const char *p)
{
    while (IsSpace(*p))
        ++p;
    bool bNegative = false;
    if (*p == '+' || *p == '-')
        bNegative = *p++ == '-';
    long n = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        if (n < 100000)
            n = n * 10 + (*p - '0');
    return bNegative ? -n : n;
}

// One "%lx" conversion with a 32-bit long: blanks, a sign, an optional 0x,
// hex digits; a value beyond 32 bits saturates as strtoul does. Returns the
// position after the number, or nullptr when there is none.
const char *HexNumber(const char *p, int32_t *pnValue)
{
    while (IsSpace(*p))
        ++p;
    bool bNegative = false;
    if (*p == '+' || *p == '-')
        bNegative = *p++ == '-';
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && std::isxdigit((unsigned char)p[2]))
        p += 2;
    uint64_t n = 0;
    const char *pStart = p;
    for (; std::isxdigit((unsigned char)*p); ++p) {
        const int nDigit = *p <= '9' ? *p - '0' : (*p | 0x20) - 'a' + 10;
        n = n * 16 + nDigit;
        if (n > UINT32_MAX)
            n = UINT64_C(1) << 32;  // stays saturated
    }
    if (p == pStart)
        return nullptr;
    uint32_t u = n > UINT32_MAX ? UINT32_MAX : (uint32_t)n;
    if (bNegative)
        u = 0u - u;
    *pnValue = (int32_t)u;
    return p;
}

} // namespace

bool ParseChannelValue(const char *pszValue, int *pnChannel, std::string *pstrStation)
{
    const char *pComma = std::strchr(pszValue, ',');
    if (!pComma)
        return false;
    const char *pStation = pComma + 1;
    while (*pStation == ' ')
        ++pStation;
    if (!*pStation)
        return false;
    const long nChannel = LeadingNumber(pszValue);
    if (nChannel < 1 || nChannel > kMaxChannel)
        return false;
    *pnChannel = (int)nChannel;
    *pstrStation = pStation;
    return true;
}

int FormatChannelValue(int nChannel, const std::string &strStation, char (&szValue)[kChannelValueSize])
{
    int nLength = std::snprintf(szValue, sizeof szValue, "%d,", nChannel);
    if (nLength < 0 || nLength >= kChannelValueSize) {
        szValue[0] = '\0';
        return 0;
    }
    // Whole characters only: a lead byte whose trail byte does not fit stays out.
    size_t i = 0;
    while (i < strStation.size() && strStation[i] != '\0') {
        const size_t nChar = IsSjisLeadByte((unsigned char)strStation[i]) && i + 1 < strStation.size() ? 2 : 1;
        if (nLength + nChar > (size_t)kChannelValueSize - 1)
            break;
        std::memcpy(szValue + nLength, strStation.data() + i, nChar);
        nLength += (int)nChar;
        i += nChar;
    }
    szValue[nLength] = '\0';
    return nLength;
}

bool ParseHomeLocation(const char *pszValue, long *pnX, long *pnY)
{
    if (!*pszValue)
        return false;
    int32_t nX = 0, nY = 0;
    const char *p = HexNumber(pszValue, &nX);
    if (p && *p == ',')
        HexNumber(p + 1, &nY);
    *pnX = nX / 10;
    *pnY = nY / 10;
    return true;
}
