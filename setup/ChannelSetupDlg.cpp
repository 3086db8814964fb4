#include "ChannelSetupDlg.h"
#include "AppState.h"
#include "ChannelSettings.h"
#include "TowerChannels.h"

BEGIN_MESSAGE_MAP(CChannelSetupDlg, CDialog)
    ON_COMMAND_RANGE(IDC_CHANGE_VHF, IDC_CHANGE_UHF, OnChangeTower)
    ON_COMMAND(IDC_DELETE_VHF, OnDeleteVhf)
    ON_COMMAND(IDC_DELETE_UHF, OnDeleteUhf)
    ON_MESSAGE(WM_DISPLAYCHANGE, OnDisplayChange)
END_MESSAGE_MAP()

CChannelSetupDlg::CChannelSetupDlg() : CDialog(IDD_CHANNEL_SETUP, nullptr), m_bChanged(FALSE), m_procInfo(), m_nTimer(0)
{
    for (int i = 0; i < kSlotCount; ++i)
        m_anChannel[i] = i + 1;
    LoadChannelSettings(this);
}

CChannelSetupDlg::~CChannelSetupDlg() = default;

ChannelTable CChannelSetupDlg::GetChannelTable() const
{
    ChannelTable table;
    for (int i = 0; i < kSlotCount; ++i) {
        table.astrStation[i] = (const char *)m_astrStation[i];
        table.anChannel[i] = m_anChannel[i];
    }
    return table;
}

void CChannelSetupDlg::SetChannelTable(const ChannelTable &table)
{
    for (int i = 0; i < kSlotCount; ++i) {
        m_astrStation[i] = table.astrStation[i].c_str();
        m_anChannel[i] = table.anChannel[i];
    }
}

void CChannelSetupDlg::DoDataExchange(CDataExchange *) {}

BOOL CChannelSetupDlg::OnInitDialog()
{
    HICON hIcon = LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_MAPTUNE));
    SetIcon(hIcon, TRUE);
    SetIcon(hIcon, FALSE);
    CDialog::OnInitDialog();
    g_strCurVhfTower = g_strSavedVhfTower;
    g_strCurUhfTower = g_strSavedUhfTower;
    ProposeTowersFromHome();
    ShowTowers();
    PostMessage(WM_COMMAND, ID_MAKE_TOPMOST, 0);
    return TRUE;
}

BOOL CChannelSetupDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case ID_MAP_CLOSED:
        if (lParam != 0) {
            m_bChanged = TRUE;
            ShowTowers();
        }
        EnableWindow(TRUE);
        return TRUE;
    case ID_MAKE_TOPMOST:
        SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CChannelSetupDlg::ShowTowers()
{
    SetDlgItemText(IDC_VHF_TOWER, g_strCurVhfTower);
    SetDlgItemText(IDC_UHF_TOWER, g_strCurUhfTower);
}

// The map frame, which would let the user pick the tower, is not part of the
// program yet: the button only selects the band, and the dialog stays usable.
void CChannelSetupDlg::OnChangeTower(UINT nID)
{
    g_nBand = nID == IDC_CHANGE_VHF ? 1 : 2;
}

void CChannelSetupDlg::OnDeleteVhf()
{
    g_strCurVhfTower.Empty();
    SetDlgItemText(IDC_VHF_TOWER, g_strCurVhfTower);
    m_bChanged = TRUE;
}

void CChannelSetupDlg::OnDeleteUhf()
{
    g_strCurUhfTower.Empty();
    SetDlgItemText(IDC_UHF_TOWER, g_strCurUhfTower);
    m_bChanged = TRUE;
}

LRESULT CChannelSetupDlg::OnDisplayChange(WPARAM, LPARAM)
{
    m_bChanged = FALSE;
    EndDialog(IDCANCEL);
    return 0;
}
