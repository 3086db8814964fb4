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
    ID_LAUNCH_WATCH = 134,  // timer watching the screen-settings program's windows
};

// The screen-settings program's first window has been made topmost in this watch.
extern BOOL g_bLaunchTopmostDone;

class CChannelSetupDlg : public CDialog {
public:
    CChannelSetupDlg();
    ~CChannelSetupDlg() override;

    ChannelTable m_table;               // as the settings file holds it
    BOOL m_bChanged;                    // a tower changed since the dialog opened
    PROCESS_INFORMATION m_procInfo;     // the started screen-settings program
    UINT_PTR m_nTimer;                  // its watch timer, 0 when none

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange *pDX) override;
    BOOL OnInitDialog() override;

    void OnChangeTower(UINT nID);
    void OnDetailSettings();
    void OnTimer(UINT_PTR nIDEvent);
    // Gives back (or takes away) OK, Cancel, the settings button and the Close item.
    void EnableLaunchControls(BOOL bEnable);
    // Closes the started program's handles and clears m_procInfo.
    void ForgetLaunchedProgram();
    void OnDeleteVhf();
    void OnDeleteUhf();
    LRESULT OnDisplayChange(WPARAM wParam, LPARAM lParam);
    void ShowTowers();
    DECLARE_MESSAGE_MAP()
};
