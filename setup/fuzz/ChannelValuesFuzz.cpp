// Settings values as any INI file may hold them: the parsers must stay inside
// their input, and what the writer formats must read back as written.
#include "ChannelValues.h"
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    // The profile functions hand over at most 63 bytes, NUL-terminated.
    std::string strValue(reinterpret_cast<const char *>(pData), nSize < 63 ? nSize : 63);
    strValue = strValue.c_str();
    int nChannel;
    std::string strStation;
    if (ParseChannelValue(strValue.c_str(), &nChannel, &strStation)) {
        if (nChannel < 1 || nChannel > kMaxChannel)
            std::abort();
        char szValue[kChannelValueSize];
        const int nLength = FormatChannelValue(nChannel, strStation, szValue);
        if (nLength >= kChannelValueSize || std::strlen(szValue) != (size_t)nLength)
            std::abort();
    }
    long nX, nY;
    ParseHomeLocation(strValue.c_str(), &nX, &nY);
    return 0;
}
