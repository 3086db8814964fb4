#include "ChannelSetupDlg.h"
#include "AppState.h"
#include "ChannelSettings.h"
#include "MapFrame.h"
#include "TowerChannels.h"

BOOL g_bLaunchTopmostDone = FALSE;

namespace {

// The dialog's m_procInfo, for the window enumeration of the watch.
const PROCESS_INFORMATION *g_pLaunchedProgram = nullptr;

// "「画面設定」は起動されませんでした。"
const char kLaunchFailed[] = "\x81\x75\x89\xE6\x96\xCA\x90\xDD\x92\xE8\x81\x76\x82\xCD\x8B\x4E\x93\xAE\x82\xB3"
                             "\x82\xEA\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81\x42";
const UINT kWatchPeriodMs = 700;

// Stops at the first top-level window of the started program, which is made
// topmost once per watch.
BOOL CALLBACK FindLaunchedWindow(HWND hWnd, LPARAM lParam)
{
    // Windows are matched by process id alone, so any top-level window of the program counts,
    // visible or not.
    DWORD dwProcessId = 0;
    ::GetWindowThreadProcessId(hWnd, &dwProcessId);
    if (dwProcessId != g_pLaunchedProgram->dwProcessId)
        return TRUE;
    // The timer comes here again every 700 ms; without the flag each tick would push the window
    // back to the front.
    if (!g_bLaunchTopmostDone) {
        ::SetWindowPos(hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        g_bLaunchTopmostDone = TRUE;
    }
    *reinterpret_cast<BOOL *>(lParam) = TRUE;
    // Stopping early makes EnumWindows itself return FALSE, so the result travels through lParam.
    return FALSE;
}

} // namespace

BEGIN_MESSAGE_MAP(CChannelSetupDlg, CDialog)
    ON_COMMAND_RANGE(IDC_CHANGE_VHF, IDC_CHANGE_UHF, OnChangeTower)
    ON_COMMAND(IDC_DETAIL_SETTINGS, OnDetailSettings)
    ON_WM_TIMER()
    ON_COMMAND(IDC_DELETE_VHF, OnDeleteVhf)
    ON_COMMAND(IDC_DELETE_UHF, OnDeleteUhf)
    ON_MESSAGE(WM_DISPLAYCHANGE, OnDisplayChange)
END_MESSAGE_MAP()

CChannelSetupDlg::CChannelSetupDlg()
    : CDialog(IDD_CHANNEL_SETUP, nullptr), m_table(LoadChannelSettings()), m_bChanged(FALSE), m_procInfo(), m_nTimer(0)
{
    g_pLaunchedProgram = &m_procInfo;
}

CChannelSetupDlg::~CChannelSetupDlg()
{
    ForgetLaunchedProgram();
    if (g_pLaunchedProgram == &m_procInfo)
        g_pLaunchedProgram = nullptr;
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
    // Posted, not called, so that it is handled after OnInitDialog has returned and messages are
    // being processed.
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
        // Undoes the disabling in OnChangeTower, whether or not a tower was confirmed.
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

void CChannelSetupDlg::OnChangeTower(UINT nID)
{
    // Set before the frame is created, so the band is in place from the frame's first step.
    g_nBand = nID == IDC_CHANGE_VHF ? 1 : 2;
    g_pMapFrame = new CMapFrame(this);
    EnableWindow(FALSE);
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
    // Destroyed directly, the frame posts no result.
    if (g_pMapFrame)
        g_pMapFrame->DestroyWindow();
    // Ends like a cancel: with the flag cleared, SaveChannelSettings would write nothing.
    m_bChanged = FALSE;
    EndDialog(IDCANCEL);
    return 0;
}

void CChannelSetupDlg::OnDetailSettings()
{
    // The handles of an earlier start must be closed before CreateProcessA overwrites them.
    ForgetLaunchedProgram();
    // The program is named separately in the call, so this holds only the switch. It is an array
    // because the parameter is writable.
    char szCommandLine[] = "/overlayonly";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    if (!::CreateProcessA(ModuleFilePath("ZEBOVC.EXE"), szCommandLine, nullptr, nullptr, FALSE,
                          CREATE_DEFAULT_ERROR_MODE, nullptr, nullptr, &si, &m_procInfo)) {
        CString strCaption;
        GetWindowText(strCaption);
        ::MessageBoxA(m_hWnd, kLaunchFailed, strCaption, MB_ICONINFORMATION | MB_OK);
        m_procInfo = PROCESS_INFORMATION();
        return;
    }
    EnableLaunchControls(FALSE);
    g_bLaunchTopmostDone = FALSE;
    m_nTimer = SetTimer(ID_LAUNCH_WATCH, kWatchPeriodMs);
}

void CChannelSetupDlg::OnTimer(UINT_PTR nIDEvent)
{
    // KillTimer does not remove a WM_TIMER already in the queue; such a late one finds m_nTimer at
    // 0 and is dropped.
    if (nIDEvent != m_nTimer || m_nTimer == 0)
        return;
    BOOL bFound = FALSE;
    ::EnumWindows(FindLaunchedWindow, reinterpret_cast<LPARAM>(&bFound));
    if (bFound)
        return;
    // The program has no window left (or none yet): the dialog is the user's again.
    KillTimer(m_nTimer);
    m_nTimer = 0;
    g_bLaunchTopmostDone = FALSE;
    ForgetLaunchedProgram();
    EnableLaunchControls(TRUE);
}

void CChannelSetupDlg::EnableLaunchControls(BOOL bEnable)
{
    for (int nId : {IDOK, IDCANCEL, (int)IDC_DETAIL_SETTINGS})
        ::EnableWindow(GetDlgItem(nId), bEnable);
    ::EnableMenuItem(GetSystemMenu(FALSE), SC_CLOSE, MF_BYCOMMAND | (bEnable ? MF_ENABLED : MF_GRAYED));
}

void CChannelSetupDlg::ForgetLaunchedProgram()
{
    // Closing the handles does not end the program. Clearing the structure afterwards makes
    // repeated calls harmless, as the timer, the detail button and the destructor each make one.
    if (m_procInfo.hProcess)
        ::CloseHandle(m_procInfo.hProcess);
    if (m_procInfo.hThread)
        ::CloseHandle(m_procInfo.hThread);
    m_procInfo = PROCESS_INFORMATION();
}
