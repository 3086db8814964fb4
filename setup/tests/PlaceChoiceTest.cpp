// Choosing a place found by name, with the shipped map, dictionaries and
// place file: it must leave the frame exactly as the overview click on the
// place's tile and a click of the map view at its office leave it, with the
// place marked until the next click or scroll.
#include "AppState.h"
#include "DibCanvas.h"
#include "FreshFolder.h"
#include "MapFrame.h"
#include "PlaceSearch.h"
#include "ShippedPlaceData.h"
#include "TestFiles.h"
#include "WindowDriver.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

const COLORREF kPlaceColour = RGB(255, 0, 255);

// What the frame shows once the map view ranked the towers.
struct FrameState {
    int nTileX = -1, nTileY = -1;
    std::vector<std::string> candidates;
    int nSelected = -1;
    const char *pszPrompt = nullptr;
    bool operator==(const FrameState &o) const
    {
        return nTileX == o.nTileX && nTileY == o.nTileY && candidates == o.candidates && nSelected == o.nSelected &&
               pszPrompt == o.pszPrompt;
    }
};

std::ostream &operator<<(std::ostream &os, const FrameState &s)
{
    os << "tile (" << s.nTileX << ", " << s.nTileY << "), selected " << s.nSelected << ", "
       << s.candidates.size() << " candidates:";
    for (const std::string &name : s.candidates)
        os << " [" << name << "]";
    return os;
}

class PlaceChoice : public ::testing::Test {
protected:
    int m_nBand = 1;
    void SetUp() override
    {
        const std::string strDir = testsupport::FreshFolder("placechoice");
        lstrcpynA(g_szModuleDir, strDir.c_str(), MAX_PATH);
        g_nModuleDirLength = lstrlenA(g_szModuleDir);
        ASSERT_TRUE(testfiles::CopyShippedPlaceData(strDir, &m_book));
        g_nBand = m_nBand;
    }
    void TearDown() override { EndFrame(); }

    CMapFrame *NewFrame()
    {
        EndFrame();
        g_pMapFrame = new CMapFrame(nullptr);
        return g_pMapFrame;
    }
    void EndFrame()
    {
        if (g_pMapFrame)
            g_pMapFrame->DestroyWindow();
        testsupport::PumpMessages();
    }
    const Place &Found(const char *pszUtf8)
    {
        const std::vector<int> found = FindPlaces(m_book, testsupport::Ansi(pszUtf8).c_str(), 12);
        EXPECT_FALSE(found.empty()) << pszUtf8;
        return m_book.places[found.empty() ? 0 : found[0]];
    }
    static FrameState StateOf(CMapFrame *pFrame)
    {
        FrameState state;
        if (CMapWnd *pView = pFrame->m_pMapWnd) {
            state.nTileX = pView->m_nTileX;
            state.nTileY = pView->m_nTileY;
            for (int i = 0; i < pView->GetCandidateCount(); ++i)
                state.candidates.push_back(pView->GetCandidateName(i));
            state.nSelected = pView->GetSelected();
        }
        state.pszPrompt = g_pszPrompt;
        return state;
    }
    // The user's way: a click on the overview inside the place's tile, then
    // a click of the map view at the office.
    FrameState ByClicks(const Place &place)
    {
        CMapFrame *pFrame = NewFrame();
        const int nTileX = place.nX / kMapTileWidth, nTileY = place.nY / kMapTileHeight;
        // A point of the overview that lies in the tile (15 x 11.25 overview pixels a tile).
        const int ox = nTileX * 15 + 7, oy = (nTileY * 45 + 22) / 4;
        ::SendMessageA(pFrame->GetDlgItem(1), WM_LBUTTONUP, 0, MAKELPARAM(ox, oy));
        CMapWnd *pView = pFrame->m_pMapWnd;
        EXPECT_NE(pView, nullptr);
        if (!pView)
            return FrameState();
        const int cx = place.nX - (pView->m_nTileX - 1) * kMapTileWidth;
        const int cy = place.nY - (pView->m_nTileY - 1) * kMapTileHeight;
        pView->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cx, cy));
        testsupport::PumpMessages();
        return StateOf(pFrame);
    }
    FrameState ByName(const Place &place)
    {
        CMapFrame *pFrame = NewFrame();
        pFrame->ChoosePlace(place);
        testsupport::PumpMessages();
        return StateOf(pFrame);
    }
    // The pixels of the place's colour in the view as it paints now.
    static int PlacePixels(CMapWnd *pView)
    {
        DibCanvas canvas(480, 360);
        CDC dc;
        dc.Attach(canvas.dc());
        pView->PaintView(&dc, CRect(0, 0, 480, 360));
        dc.Detach();
        return canvas.Count(CRect(0, 0, 480, 360), kPlaceColour);
    }

    PlaceBook m_book;
};

class PlaceChoiceTest : public PlaceChoice, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        m_nBand = GetParam();
        PlaceChoice::SetUp();
    }
};

TEST_P(PlaceChoiceTest, ChoosingAPlaceRanksAsAClickAtItsOffice)
{
    // かごしま: 鹿児島市; 東京: 千代田区; 石垣市 in the southern row the overview
    // does not open, 根室市 in the north-east, 札幌市中央区 a ward.
    for (const char *pszText : {"かごしま", "東京", "いしがきし", "根室市", "札幌市中央区", "与那国町"}) {
        SCOPED_TRACE(pszText);
        const Place &place = Found(pszText);
        const FrameState byClicks = ByClicks(place);
        const FrameState byName = ByName(place);
        EXPECT_EQ(byName, byClicks);
        EXPECT_EQ(byName.nTileX, place.nX / kMapTileWidth);
        EXPECT_EQ(byName.nTileY, place.nY / kMapTileHeight);
        EXPECT_EQ(byName.nSelected, 0);
        EXPECT_EQ(byName.pszPrompt, byName.candidates.empty() ? g_szHomePrompt : g_szTowerPrompt);
    }
}

TEST_P(PlaceChoiceTest, KagoshimaHasCandidatesAndTheRowZeroSelected)
{
    const FrameState state = ByName(Found("かごしま"));
    EXPECT_GE(state.candidates.size(), 1u);
    EXPECT_EQ(state.nSelected, 0);
    EXPECT_EQ(state.pszPrompt, g_szTowerPrompt);
}

TEST_P(PlaceChoiceTest, ThePlaceIsMarkedUntilTheNextClickOrScroll)
{
    const Place &place = Found("かごしま");
    for (const bool bScroll : {false, true}) {
        SCOPED_TRACE(bScroll ? "scroll" : "click");
        ByName(place);
        CMapWnd *pView = g_pMapFrame->m_pMapWnd;
        ASSERT_NE(pView, nullptr);
        EXPECT_TRUE(pView->HasPlaceMark());
        // A ring of 9 x 9 pixels around the office, 5 x 5 left open, over the tower marks.
        EXPECT_EQ(PlacePixels(pView), 9 * 9 - 5 * 5);
        if (bScroll)
            pView->OnKeyDown(VK_LEFT, 1, 0);
        else
            pView->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(240, 180));
        EXPECT_FALSE(pView->HasPlaceMark());
        EXPECT_EQ(PlacePixels(pView), 0);
    }
    // The user's own clicks mark nothing.
    ByClicks(place);
    ASSERT_NE(g_pMapFrame->m_pMapWnd, nullptr);
    EXPECT_EQ(PlacePixels(g_pMapFrame->m_pMapWnd), 0);
}

// The places farthest out in each direction and the first of every
// prefecture open a view centred on their own tile, with the office in the
// centre slot. (That every place's tile is one the view can centre on is
// checked over the whole file without windows.)
TEST_F(PlaceChoice, OutlyingPlacesLandInTheCentreOfTheViewTheyOpen)
{
    std::vector<const Place *> places;
    auto farthest = [&](auto key) {
        places.push_back(&*std::max_element(m_book.places.begin(), m_book.places.end(),
                                            [&](const Place &a, const Place &b) { return key(a) < key(b); }));
    };
    farthest([](const Place &p) { return p.nX; });
    farthest([](const Place &p) { return -p.nX; });
    farthest([](const Place &p) { return p.nY; });
    farthest([](const Place &p) { return -p.nY; });
    for (size_t i = 0; i < m_book.places.size(); ++i)
        if (i == 0 || m_book.places[i].nPrefecture != m_book.places[i - 1].nPrefecture)
            places.push_back(&m_book.places[i]);
    ASSERT_EQ(places.size(), 4 + m_book.prefectures.size());
    for (const Place *pPlace : places) {
        const Place &place = *pPlace;
        ByName(place);
        CMapWnd *pView = g_pMapFrame->m_pMapWnd;
        ASSERT_NE(pView, nullptr) << place.strReading;
        EXPECT_EQ(pView->m_nTileX, place.nX / kMapTileWidth) << place.strReading;
        EXPECT_EQ(pView->m_nTileY, place.nY / kMapTileHeight) << place.strReading;
        const int cx = place.nX - (pView->m_nTileX - 1) * kMapTileWidth;
        const int cy = place.nY - (pView->m_nTileY - 1) * kMapTileHeight;
        EXPECT_TRUE(cx >= kMapTileWidth && cx < 2 * kMapTileWidth && cy >= kMapTileHeight &&
                    cy < 2 * kMapTileHeight)
            << place.strReading << " at client (" << cx << ", " << cy << ")";
        EXPECT_TRUE(pView->HasPlaceMark());
    }
}

INSTANTIATE_TEST_SUITE_P(Bands, PlaceChoiceTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int> &info) { return info.param == 1 ? "VHF" : "UHF"; });

} // namespace
