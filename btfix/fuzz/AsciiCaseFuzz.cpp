// Any bytes as the registry data and names Drovimax matches ("BT848.sys",
// "ENUM"): the comparison stays inside its strings, folds ASCII letters only,
// and is symmetric.
#include "AsciiCase.h"
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Check(bool bPromise)
{
    if (!bPromise)
        std::abort();
}

std::string FoldAll(std::string str)
{
    for (char &c : str)
        c = FoldAsciiCase(c);
    return str;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    // The text up to the first NUL, and after it the other operand, each an
    // exact-size copy with its terminator, so that a read past either is caught.
    const char *pszData = reinterpret_cast<const char *>(pData);
    const std::string strText(pszData, strnlen(pszData, nSize));
    std::string strOther;
    if (strText.size() < nSize)
        strOther.assign(pszData + strText.size() + 1, strnlen(pszData + strText.size() + 1, nSize - strText.size() - 1));
    const bool bEqual = EqualsIgnoringAsciiCase(strText.c_str(), strOther.c_str());
    Check(bEqual == EqualsIgnoringAsciiCase(strOther.c_str(), strText.c_str()));
    Check(bEqual == (FoldAll(strText) == FoldAll(strOther)));
    Check(EqualsIgnoringAsciiCase(strText.c_str(), FoldAll(strText).c_str()));
    // Only the letters a-z fold: a byte outside ASCII compares as it is.
    for (char c : strText)
        Check(FoldAsciiCase(c) == c || (c >= 'a' && c <= 'z' && FoldAsciiCase(c) == c - 'a' + 'A'));
    Check(EqualsIgnoringAsciiCase(strText.c_str(), "BT848.sys") == (FoldAll(strText) == "BT848.SYS"));
    return 0;
}
