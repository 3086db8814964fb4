/*
 * Runs the modal place search. The constructor loads the book before any window exists; each
 * change of the edit box then makes ShowMatches refill the list and m_shown together. OnOK, also
 * reached by a double click, turns the selected row into an index into the book. List row n must
 * therefore stay the place m_shown[n].
 */
#include "PlaceSearchDlg.h"
#include "AppState.h"
#include "MapFrame.h"
#include <cstdio>

CPlaceSearchDlg::CPlaceSearchDlg(CWnd *pParent) : CDialog(IDD_PLACE_SEARCH, pParent)
{
    if (FILE *pFile = std::fopen(ModuleFilePath(g_szPlaceFileName), "rb")) {
        ReadPlaceFile(pFile, &m_book);
        std::fclose(pFile);
    }
}

BOOL CPlaceSearchDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ::SendMessageA(GetDlgItem(IDC_PLACE_TEXT), EM_LIMITTEXT, kMaxPlaceText, 0);
    if (m_pParentWnd)
        CentreWindowOver(this, m_pParentWnd);
    return TRUE;
}

BOOL CPlaceSearchDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_PLACE_TEXT && HIWORD(wParam) == EN_CHANGE) {
        ShowMatches();
        return TRUE;
    }
    if (LOWORD(wParam) == IDC_PLACE_LIST && HIWORD(wParam) == LBN_DBLCLK) {
        OnOK();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CPlaceSearchDlg::ShowMatches()
{
    // Room for the longest text the box takes (its limit counts characters
    // on Windows 2000 and XP), so that no text is cut into a shorter one that matches.
    char szText[2 * kMaxPlaceText + 1];
    ::GetWindowTextA(GetDlgItem(IDC_PLACE_TEXT), szText, sizeof szText);
    HWND hList = GetDlgItem(IDC_PLACE_LIST);
    RECT rc;
    ::GetClientRect(hList, &rc);
    const LRESULT nItemHeight = ::SendMessageA(hList, LB_GETITEMHEIGHT, 0, 0);
    // Only whole rows count: a client height of 100 with items of 16 gives 6. A failed height
    // query gives 0, for which FindPlaces returns nothing.
    const size_t nRows = nItemHeight > 0 ? (size_t)(rc.bottom / nItemHeight) : 0;
    m_shown = FindPlaces(m_book, szText, nRows);
    ::SendMessageA(hList, WM_SETREDRAW, FALSE, 0);
    ::SendMessageA(hList, LB_RESETCONTENT, 0, 0);
    for (int i : m_shown)
        ::SendMessageA(hList, LB_ADDSTRING, 0, (LPARAM)PlaceRowText(m_book, m_book.places[i]).c_str());
    // With the best match selected, OK works without a click in the list.
    if (!m_shown.empty())
        ::SendMessageA(hList, LB_SETCURSEL, 0, 0);
    ::SendMessageA(hList, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(hList, nullptr, TRUE);
}

void CPlaceSearchDlg::OnOK()
{
    const LRESULT nRow = ::SendMessageA(GetDlgItem(IDC_PLACE_LIST), LB_GETCURSEL, 0, 0);
    // LB_GETCURSEL returns LB_ERR, which is -1, when no row is selected; the sign test must come
    // before the cast to size_t.
    if (nRow < 0 || (size_t)nRow >= m_shown.size()) {
        // Nothing typed, or nothing matched: nothing to choose.
        ::MessageBeep(MB_OK);
        return;
    }
    m_nChosen = m_shown[nRow];
    EndDialog(IDOK);
}
