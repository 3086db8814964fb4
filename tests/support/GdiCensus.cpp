/*
 * Counts the GDI handles the test program gets and gives back, by swapping its import entries for
 * wrappers while a GdiCensus exists. A wrapper calls the saved real function, then records the
 * handle it made or forgets the one it released. The GdiCensus object holds no data: its methods
 * read one global state, so two cannot overlap. The constructor saves each entry before replacing
 * it, and the destructor writes the saved ones back.
 */
#include "GdiCensus.h"
#include "ImportEntry.h"
#include <windows.h>
#include <stdexcept>

namespace testsupport {

namespace {

// Indexes appEntry, apReal and kStandIns alike; kFunctions, kept last, is the size of all three.
enum Function {
    kCreateCompatibleDC,
    kCreateCompatibleBitmap,
    kCreateDIBitmap,
    kCreateDIBSection,
    kCreateBitmap,
    kCreateSolidBrush,
    kCreatePen,
    kCreateFontIndirectA,
    kCreatePalette,
    kCreateRectRgn,
    kLoadBitmapA,
    kGetDC,
    kBeginPaint,
    kDeleteObject,
    kDeleteDC,
    kReleaseDC,
    kEndPaint,
    kFunctions
};

struct CensusState {
    bool bActive = false;
    std::map<void *, const char *> alive;  // handle -> the function that made it
    // Only grows during a census: two pens made and one deleted give 2 here and one entry in
    // alive.
    int nMade = 0;
    void **appEntry[kFunctions] = {};
    void *apReal[kFunctions] = {};
};
CensusState g_census;

// F is the function's own pointer type, taken with decltype at the call. A wrapper that called the
// function by its plain name would go through the replaced entry and land in itself again.
template <typename F> F Real(Function f)
{
    return reinterpret_cast<F>(g_census.apReal[f]);
}

// Passes the handle through unchanged, so a wrapper can return it directly. A null handle, from a
// failed creation, is not counted. If a handle value already listed comes back, its entry takes
// the newer maker's name while nMade still rises.
template <typename H> H Made(H h, const char *pszMaker)
{
    if (h) {
        g_census.alive[reinterpret_cast<void *>(h)] = pszMaker;
        ++g_census.nMade;
    }
    return h;
}

// Erasing a handle that is not listed does nothing, so objects made before the census began can be
// released during it.
void Released(const void *h)
{
    g_census.alive.erase(const_cast<void *>(h));
}

HDC WINAPI CensusCreateCompatibleDC(HDC hdc)
{
    return Made(Real<decltype(&CreateCompatibleDC)>(kCreateCompatibleDC)(hdc), "CreateCompatibleDC");
}
HBITMAP WINAPI CensusCreateCompatibleBitmap(HDC hdc, int cx, int cy)
{
    return Made(Real<decltype(&CreateCompatibleBitmap)>(kCreateCompatibleBitmap)(hdc, cx, cy),
                "CreateCompatibleBitmap");
}
HBITMAP WINAPI CensusCreateDIBitmap(HDC hdc, const BITMAPINFOHEADER *pbmih, DWORD dwInit, const void *pBits,
                                    const BITMAPINFO *pbmi, UINT uUsage)
{
    return Made(Real<decltype(&CreateDIBitmap)>(kCreateDIBitmap)(hdc, pbmih, dwInit, pBits, pbmi, uUsage),
                "CreateDIBitmap");
}
HBITMAP WINAPI CensusCreateDIBSection(HDC hdc, const BITMAPINFO *pbmi, UINT uUsage, void **ppBits, HANDLE hSection,
                                      DWORD dwOffset)
{
    return Made(Real<decltype(&CreateDIBSection)>(kCreateDIBSection)(hdc, pbmi, uUsage, ppBits, hSection, dwOffset),
                "CreateDIBSection");
}
HBITMAP WINAPI CensusCreateBitmap(int cx, int cy, UINT nPlanes, UINT nBits, const void *pBits)
{
    return Made(Real<decltype(&CreateBitmap)>(kCreateBitmap)(cx, cy, nPlanes, nBits, pBits), "CreateBitmap");
}
HBRUSH WINAPI CensusCreateSolidBrush(COLORREF cr)
{
    return Made(Real<decltype(&CreateSolidBrush)>(kCreateSolidBrush)(cr), "CreateSolidBrush");
}
HPEN WINAPI CensusCreatePen(int nStyle, int nWidth, COLORREF cr)
{
    return Made(Real<decltype(&CreatePen)>(kCreatePen)(nStyle, nWidth, cr), "CreatePen");
}
HFONT WINAPI CensusCreateFontIndirectA(const LOGFONTA *plf)
{
    return Made(Real<decltype(&CreateFontIndirectA)>(kCreateFontIndirectA)(plf), "CreateFontIndirectA");
}
HPALETTE WINAPI CensusCreatePalette(const LOGPALETTE *plp)
{
    return Made(Real<decltype(&CreatePalette)>(kCreatePalette)(plp), "CreatePalette");
}
HRGN WINAPI CensusCreateRectRgn(int x1, int y1, int x2, int y2)
{
    return Made(Real<decltype(&CreateRectRgn)>(kCreateRectRgn)(x1, y1, x2, y2), "CreateRectRgn");
}
HBITMAP WINAPI CensusLoadBitmapA(HINSTANCE hInstance, LPCSTR pszName)
{
    return Made(Real<decltype(&LoadBitmapA)>(kLoadBitmapA)(hInstance, pszName), "LoadBitmapA");
}
HDC WINAPI CensusGetDC(HWND hWnd)
{
    return Made(Real<decltype(&GetDC)>(kGetDC)(hWnd), "GetDC");
}
HDC WINAPI CensusBeginPaint(HWND hWnd, PAINTSTRUCT *pPs)
{
    return Made(Real<decltype(&BeginPaint)>(kBeginPaint)(hWnd, pPs), "BeginPaint");
}
BOOL WINAPI CensusDeleteObject(HGDIOBJ h)
{
    // The handle is forgotten only when the deletion succeeds, so an object the system refuses to
    // delete still shows in Alive().
    const BOOL bOk = Real<decltype(&DeleteObject)>(kDeleteObject)(h);
    if (bOk)
        Released(h);
    return bOk;
}
BOOL WINAPI CensusDeleteDC(HDC hdc)
{
    const BOOL bOk = Real<decltype(&DeleteDC)>(kDeleteDC)(hdc);
    if (bOk)
        Released(hdc);
    return bOk;
}
int WINAPI CensusReleaseDC(HWND hWnd, HDC hdc)
{
    const int nOk = Real<decltype(&ReleaseDC)>(kReleaseDC)(hWnd, hdc);
    if (nOk)
        Released(hdc);
    return nOk;
}
BOOL WINAPI CensusEndPaint(HWND hWnd, const PAINTSTRUCT *pPs)
{
    // The device context that BeginPaint left in the structure is forgotten whatever EndPaint
    // returns; a null one matches no entry.
    const HDC hdc = pPs ? pPs->hdc : nullptr;
    const BOOL bOk = Real<decltype(&EndPaint)>(kEndPaint)(hWnd, pPs);
    Released(hdc);
    return bOk;
}

// Row f must describe enumerator f: the constructor files the real function under the row's index,
// and a row out of place would make a wrapper call a different function through the wrong type.
const struct {
    const char *pszFunction;
    void *pStandIn;
} kStandIns[kFunctions] = {
    {"CreateCompatibleDC", reinterpret_cast<void *>(CensusCreateCompatibleDC)},
    {"CreateCompatibleBitmap", reinterpret_cast<void *>(CensusCreateCompatibleBitmap)},
    {"CreateDIBitmap", reinterpret_cast<void *>(CensusCreateDIBitmap)},
    {"CreateDIBSection", reinterpret_cast<void *>(CensusCreateDIBSection)},
    {"CreateBitmap", reinterpret_cast<void *>(CensusCreateBitmap)},
    {"CreateSolidBrush", reinterpret_cast<void *>(CensusCreateSolidBrush)},
    {"CreatePen", reinterpret_cast<void *>(CensusCreatePen)},
    {"CreateFontIndirectA", reinterpret_cast<void *>(CensusCreateFontIndirectA)},
    {"CreatePalette", reinterpret_cast<void *>(CensusCreatePalette)},
    {"CreateRectRgn", reinterpret_cast<void *>(CensusCreateRectRgn)},
    {"LoadBitmapA", reinterpret_cast<void *>(CensusLoadBitmapA)},
    {"GetDC", reinterpret_cast<void *>(CensusGetDC)},
    {"BeginPaint", reinterpret_cast<void *>(CensusBeginPaint)},
    {"DeleteObject", reinterpret_cast<void *>(CensusDeleteObject)},
    {"DeleteDC", reinterpret_cast<void *>(CensusDeleteDC)},
    {"ReleaseDC", reinterpret_cast<void *>(CensusReleaseDC)},
    {"EndPaint", reinterpret_cast<void *>(CensusEndPaint)},
};

} // namespace

GdiCensus::GdiCensus()
{
    if (g_census.bActive)
        throw std::logic_error("one GDI census at a time");
    // The state outlives each census object, so what an earlier one left is cleared here.
    g_census.alive.clear();
    g_census.nMade = 0;
    for (int f = 0; f < kFunctions; ++f) {
        // A function the program does not import is one that nothing in it calls.
        void **ppEntry = FindImportEntry(kStandIns[f].pszFunction);
        g_census.appEntry[f] = ppEntry;
        if (!ppEntry)
            continue;
        // Saved before the swap, because a wrapper calls through apReal as soon as the entry
        // points at it.
        g_census.apReal[f] = *ppEntry;
        SetImportEntry(ppEntry, kStandIns[f].pStandIn);
    }
    g_census.bActive = true;
}

GdiCensus::~GdiCensus()
{
    for (int f = 0; f < kFunctions; ++f)
        if (g_census.appEntry[f])
            SetImportEntry(g_census.appEntry[f], g_census.apReal[f]);
    g_census.bActive = false;
}

std::map<std::string, int> GdiCensus::Alive() const
{
    std::map<std::string, int> alive;
    // Turns handles into counts per maker: two handles from GetDC and one from CreatePen give
    // GetDC 2 and CreatePen 1. A maker with nothing left has no key.
    for (const auto &entry : g_census.alive)
        ++alive[entry.second];
    return alive;
}

int GdiCensus::Made() const
{
    return g_census.nMade;
}

} // namespace testsupport
