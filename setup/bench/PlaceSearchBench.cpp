// The time one keystroke in the place search costs: the search over the whole
// shipped place file and the rows' texts, for every prefix of a few typed
// texts (kanji and readings, typed a character at a time). Prints figures.
#include "PlaceSearch.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

} // namespace

int main(int argc, char **argv)
{
    const char *pszFile = argc > 1 ? argv[1] : QUORLIN_DATA_DIR "/TVPLACE.DIC";
    FILE *pFile = std::fopen(pszFile, "rb");
    if (!pFile) {
        std::fprintf(stderr, "cannot open %s\n", pszFile);
        return 1;
    }
    std::fseek(pFile, 0, SEEK_END);
    const long nBytes = std::ftell(pFile);
    std::rewind(pFile);
    PlaceBook book;
    const auto tRead = std::chrono::steady_clock::now();
    ReadPlaceFile(pFile, &book);
    const double dReadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tRead).count();
    std::fclose(pFile);

    // Typed texts, Shift-JIS: かごしま, 鹿児島, 東京, さっぽろしちゅうおうく, and one that matches nothing late.
    const std::vector<std::string> texts = {
        "\x82\xa9\x82\xb2\x82\xb5\x82\xdc", "\x8e\xad\x8e\x99\x93\x87", "\x93\x8c\x8b\x9e",
        "\x82\xb3\x82\xc1\x82\xdb\x82\xeb\x82\xb5\x82\xbf\x82\xe3\x82\xa4\x82\xa8\x82\xa4\x82\xad",
        "\x82\xa0\x82\xa0\x82\xa0\x82\xa0"};
    const size_t kRows = 12;
    const int kRounds = 200;
    std::vector<double> times;
    size_t nRowBytes = 0;
    for (int round = 0; round < kRounds; ++round) {
        for (const std::string &text : texts) {
            for (size_t n = 0; n < text.size(); n += IsLeadByte((unsigned char)text[n]) ? 2 : 1) {
                const std::string typed = text.substr(0, n + (IsLeadByte((unsigned char)text[n]) ? 2 : 1));
                const auto t0 = std::chrono::steady_clock::now();
                for (int i : FindPlaces(book, typed.c_str(), kRows))
                    nRowBytes += PlaceRowText(book, book.places[i]).size();
                times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
            }
        }
    }
    std::sort(times.begin(), times.end());
    double dSum = 0;
    for (double t : times)
        dSum += t;
    std::printf("place file: %s, %ld bytes, %zu prefectures, %zu offices, read and parsed in %.2f ms\n", pszFile,
                nBytes, book.prefectures.size(), book.places.size(), dReadMs);
    std::printf("per keystroke (search of the whole file, %zu rows at most, %zu keystrokes): mean %.1f us, "
                "median %.1f us, 99th percentile %.1f us, worst %.1f us (one frame: 16 ms)\n",
                kRows, times.size(), dSum / times.size(), times[times.size() / 2], times[times.size() * 99 / 100],
                times.back());
    return nRowBytes == 0;
}
