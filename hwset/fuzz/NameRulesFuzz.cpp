// Any bytes as the names Kelpora matches: command lines, mixer line names and
// PCI device key names. The rules must stay inside the name and keep their
// promises: ASCII case never matters, Shift-JIS bytes are compared as they
// are, only the first two bytes decide a tuner line, and only the first four
// fields of a device key count.
#include "NameRules.h"
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Fold(std::string str, bool bUpper)
{
    for (char &c : str) {
        if (bUpper && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (!bUpper && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return str;
}

void Check(bool bPromise)
{
    if (!bPromise)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    // An unterminated copy of exactly the input's size, for the one rule that
    // takes a length, so that a read past it is caught.
    const std::vector<char> raw(pData, pData + nSize);
    const bool bTuner = MatchesTunerPrefix(raw.data(), raw.size());
    Check(!bTuner || MatchesTunerPrefix(raw.data(), 2));
    if (raw.size() >= 2)
        Check(bTuner == MatchesTunerPrefix(raw.data(), 2));

    // The rest take NUL-terminated strings: the input up to its first NUL, and
    // for the comparisons the text after that NUL as the other operand.
    const char *pszData = reinterpret_cast<const char *>(pData);
    const std::string strText(pszData, strnlen(pszData, nSize));
    std::string strOther;
    if (strText.size() < nSize) {
        const char *pszOther = pszData + strText.size() + 1;
        strOther.assign(pszOther, strnlen(pszOther, nSize - strText.size() - 1));
    }
    const std::string strUpper = Fold(strText, true), strLower = Fold(strText, false);

    Check(IsOneShotCommandLine(strText.c_str()) == (strText == "/s" || strText == "/S"));

    Check(EqualsIgnoringAsciiCase(strText.c_str(), strUpper.c_str()));
    Check(EqualsIgnoringAsciiCase(strLower.c_str(), strText.c_str()));
    const bool bEqual = EqualsIgnoringAsciiCase(strText.c_str(), strOther.c_str());
    Check(bEqual == EqualsIgnoringAsciiCase(strOther.c_str(), strText.c_str()));
    Check(bEqual == (strUpper == Fold(strOther, true)));

    const uint32_t identity = PciIdentity(strText.c_str());
    Check(identity == PciIdentity(strLower.c_str()) && identity == PciIdentity(strUpper.c_str()));
    Check((identity >> 16) == 0 || strUpper.find("VEN_") != std::string::npos);
    Check((identity & 0xFFFF) == 0 || strUpper.find("DEV_") != std::string::npos);
    size_t nFourth = 0;
    for (int i = 0; i < 4 && nFourth != std::string::npos; ++i)
        nFourth = strText.find('&', i == 0 ? 0 : nFourth + 1);
    if (nFourth != std::string::npos)
        Check(identity == PciIdentity(strText.substr(0, nFourth).c_str()));
    return 0;
}
