#include "NameRules.h"
#include <cstring>

namespace {

char FoldAsciiCase(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool StartsWithIgnoringAsciiCase(const char *pszText, size_t cchText, const char *pszPrefix)
{
    const size_t cchPrefix = strlen(pszPrefix);
    if (cchText < cchPrefix)
        return false;
    for (size_t i = 0; i < cchPrefix; ++i) {
        if (FoldAsciiCase(pszText[i]) != FoldAsciiCase(pszPrefix[i]))
            return false;
    }
    return true;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Up to four hexadecimal digits after the tag, up to the first other character.
uint32_t ReadId(const char *pszField, size_t cchField, size_t cchTag)
{
    uint32_t id = 0;
    for (size_t i = cchTag; i < cchField && i < cchTag + 4; ++i) {
        const int nDigit = HexDigit(pszField[i]);
        if (nDigit < 0)
            break;
        id = id * 16 + static_cast<uint32_t>(nDigit);
    }
    return id;
}

} // namespace

bool EqualsIgnoringAsciiCase(const char *pszA, const char *pszB)
{
    for (; *pszA != '\0' && *pszB != '\0'; ++pszA, ++pszB) {
        if (FoldAsciiCase(*pszA) != FoldAsciiCase(*pszB))
            return false;
    }
    return *pszA == *pszB;
}

bool IsOneShotCommandLine(const char *pszCmdLine)
{
    return pszCmdLine != nullptr && EqualsIgnoringAsciiCase(pszCmdLine, "/s");
}

bool MatchesTunerPrefix(const char *pszName, size_t cbName)
{
    // Tried in this order; "LI" and "AU" in capitals are deliberately absent.
    static const char kPrefixes[][3] = {
        "\xd7\xb2",  // ﾗｲ half-width katakana ra, i
        "\x83\x89",  // ラ full-width katakana ra
        "Li", "li", "lI",
        "\x82\x6b",  // Ｌ full-width capital L
        "\x82\x8c",  // ｌ full-width small l
        "Au", "au", "aU",
    };
    if (cbName < 2 || pszName[0] == '\0' || pszName[1] == '\0')
        return false;
    for (const char *pszPrefix : kPrefixes) {
        if (pszName[0] == pszPrefix[0] && pszName[1] == pszPrefix[1])
            return true;
    }
    return false;
}

uint32_t PciIdentity(const char *pszDeviceKey)
{
    // The first four "&"-separated fields; the first one tagged VEN_ gives the
    // vendor, the first one tagged DEV_ the device. Fields are read in place,
    // so a field of any length is safe.
    const char *pszVendor = nullptr, *pszDevice = nullptr;
    size_t cchVendor = 0, cchDevice = 0;
    const char *pszField = pszDeviceKey;
    for (int nField = 0; nField < 4; ++nField) {
        const char *pszEnd = strchr(pszField, '&');
        const size_t cchField = pszEnd != nullptr ? static_cast<size_t>(pszEnd - pszField) : strlen(pszField);
        if (pszVendor == nullptr && StartsWithIgnoringAsciiCase(pszField, cchField, "VEN_")) {
            pszVendor = pszField;
            cchVendor = cchField;
        }
        if (pszDevice == nullptr && StartsWithIgnoringAsciiCase(pszField, cchField, "DEV_")) {
            pszDevice = pszField;
            cchDevice = cchField;
        }
        if (pszEnd == nullptr)
            break;
        pszField = pszEnd + 1;
    }
    const uint32_t vendor = pszVendor != nullptr ? ReadId(pszVendor, cchVendor, 4) : 0;
    const uint32_t device = pszDevice != nullptr ? ReadId(pszDevice, cchDevice, 4) : 0;
    return vendor << 16 | device;
}
