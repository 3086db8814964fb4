// The place search: a modal dialog of the map frame's area pick in which the
// user types a town's name or reading and picks it from the matching places.
#pragma once
#include "PlaceSearch.h"
#include "Qfx.h"

enum {
    IDD_PLACE_SEARCH = 140,
    IDC_PLACE_TEXT = 1001,
    IDC_PLACE_LIST = 1002,
};

class CPlaceSearchDlg : public CDialog {
public:
    // Reads the place file beside the program; pParent is the map frame.
    explicit CPlaceSearchDlg(CWnd *pParent);

    // After IDOK: the chosen place.
    const Place &GetChosen() const { return m_book.places[m_nChosen]; }

    PlaceBook m_book;
    std::vector<int> m_shown;  // the list's rows: indices into m_book.places
    int m_nChosen = -1;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    // Lists the places that match the edit box's text, as many as the list shows, and selects the first.
    void ShowMatches();
};
