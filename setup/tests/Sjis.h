// UTF-8 text of a host test as the Shift-JIS bytes the programs handle (glibc's CP932).
#pragma once
#include <iconv.h>
#include <stdexcept>
#include <string>

inline std::string Sjis(const std::string &utf8)
{
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == (iconv_t)-1)
        throw std::runtime_error("no CP932 converter");
    std::string out(utf8.size() * 2 + 4, '\0');
    char *pIn = const_cast<char *>(utf8.data()), *pOut = &out[0];
    size_t nIn = utf8.size(), nOut = out.size();
    const size_t nResult = iconv(cd, &pIn, &nIn, &pOut, &nOut);
    iconv_close(cd);
    if (nResult == (size_t)-1)
        throw std::runtime_error("not convertible: " + utf8);
    out.resize(out.size() - nOut);
    return out;
}
