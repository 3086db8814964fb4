// The Japanese faces of the dialog and the map frame resolve to the IPA
// Gothic fonts in the Wine prefix: a text drawn in "ＭＳ ゴシック" is the same
// picture as in IPAGothic, in "ＭＳ Ｐゴシック" the same as in IPAPGothic, and
// the two differ from each other (a face without a replacement would fall
// back to one font for both).
#include "DibCanvas.h"
#include "DibDraw.h"
#include "WindowDriver.h"
#include <gtest/gtest.h>
#include <vector>

using testsupport::Ansi;

namespace {

std::vector<COLORREF> Picture(const std::string &strFace)
{
    DibCanvas canvas(240, 24, RGB(255, 255, 255));
    const RECT rc = {0, 0, 240, 24};
    DrawLabelText(canvas.dc(), RGB(0, 0, 0), strFace.c_str(), 12, 0, Ansi("quorlin ＴＶ中継塔名 wide").c_str(), &rc,
                  DT_LEFT);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            pixels.push_back(canvas.At(x, y));
    return pixels;
}

int Inked(const std::vector<COLORREF> &pixels)
{
    int n = 0;
    for (COLORREF cr : pixels)
        n += cr != RGB(255, 255, 255);
    return n;
}

TEST(JapaneseFonts, MsFacesAreDrawnWithTheIpaGothicFonts)
{
    const std::vector<COLORREF> gothic = Picture(Ansi("ＭＳ ゴシック")), pgothic = Picture(Ansi("ＭＳ Ｐゴシック"));
    EXPECT_GT(Inked(gothic), 200);
    EXPECT_TRUE(gothic == Picture("IPAGothic"));
    EXPECT_TRUE(pgothic == Picture("IPAPGothic"));
    EXPECT_FALSE(gothic == pgothic);
}

} // namespace
