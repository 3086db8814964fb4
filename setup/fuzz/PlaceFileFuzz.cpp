// Any bytes as a place file, searched with a text taken from the input: the
// reader must stay inside the bytes and every search answer name real places,
// each once, no more than asked for.
#include "MapProjection.h"
#include "PlaceSearch.h"
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    if (nSize < 2)
        return 0;
    const size_t nMax = pData[0] % 16;
    const size_t nTextLength = pData[1] % 9;
    // A copy of exactly the file's size, so that any read past its end is caught.
    const std::vector<unsigned char> file(pData + 2, pData + nSize);
    PlaceBook book;
    ParsePlaceFile(file.data(), file.size(), &book);
    if (book.prefectures.size() > (size_t)kMaxPrefectures || book.places.size() > (size_t)kMaxPlaces)
        std::abort();
    // The text: the file's last bytes, so that it often matches what was read.
    const std::string text(file.end() - std::min(nTextLength, file.size()), file.end());
    const std::vector<int> found = FindPlaces(book, text.c_str(), nMax);
    if (found.size() > nMax || std::set<int>(found.begin(), found.end()).size() != found.size())
        std::abort();
    for (int i : found) {
        if (i < 0 || (size_t)i >= book.places.size())
            std::abort();
        const Place &place = book.places[i];
        if (place.nX < 0 || place.nX >= mapgrid::kMapWidthPx || place.nY < 0 || place.nY >= mapgrid::kMapHeightPx ||
            PlaceRowText(book, place).size() < 3)
            std::abort();
    }
    return 0;
}
