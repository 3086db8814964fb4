// The main dialog: the VHF and UHF towers, their change and delete buttons,
// and the channel table that OK derives from them.
#pragma once
#include "Qfx.h"
#include "TowerDict.h"

enum {
    IDD_CHANNEL_SETUP = 134,
    IDI_MAPTUNE = 128,
    IDC_DETAIL_SETTINGS = 3,
    IDC_CHANGE_VHF = 1063,
    IDC_CHANGE_UHF = 1064,
    IDC_DELETE_VHF = 1065,
    IDC_DELETE_UHF = 1066,
    IDC_VHF_LABEL = 1073,
    IDC_UHF_LABEL = 1074,
    IDC_VHF_TOWER = 1077,
    IDC_UHF_TOWER = 1078,
    ID_MAP_CLOSED = 103,    // posted by the map frame; lParam 1 when a tower was confirmed
    ID_MAKE_TOPMOST = 2001, // posted to itself at the end of OnInitDialog
};

class CChannelSetupDlg : public CDialog {
public:
    CChannelSetupDlg();
    ~CChannelSetupDlg() override;

    CString m_astrStation[kSlotCount];  // slot 1..12 at index 0..11; empty = free
    int m_anChannel[kSlotCount];
    BOOL m_bChanged;                    // a tower changed since the dialog opened
    PROCESS_INFORMATION m_procInfo;     // the started screen-settings program
    UINT_PTR m_nTimer;                  // its watch timer, 0 when none

    // The channel table as the platform-neutral code handles it, and back.
    ChannelTable GetChannelTable() const;
    void SetChannelTable(const ChannelTable &table);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange *pDX) override;
    BOOL OnInitDialog() override;

    void OnChangeTower(UINT nID);
    void OnDeleteVhf();
    void OnDeleteUhf();
    LRESULT OnDisplayChange(WPARAM wParam, LPARAM lParam);
    void ShowTowers();
    DECLARE_MESSAGE_MAP()
};
