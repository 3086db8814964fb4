// MAPTUNE's application object: one instance at a time, the main dialog, and
// on OK the channel table rebuilt and saved.
#include "AppState.h"
#include "ChannelSettings.h"
#include "ChannelSetupDlg.h"
#include "TowerChannels.h"

namespace {

const char kMutexName[] = "QUORLIN_TV_SETUP_EXE";

class CChannelSetupApp : public CWinApp {
public:
    BOOL InitInstance() override;
};

CChannelSetupApp theApp;

BOOL CChannelSetupApp::InitInstance()
{
    if (HANDLE hRunning = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, kMutexName)) {
        CloseHandle(hRunning);
        if (HWND hDialog = FindWindowA(nullptr, kMainCaption))
            SetForegroundWindow(hDialog);
        return FALSE;
    }
    HANDLE hMutex = CreateMutexA(nullptr, FALSE, kMutexName);
    Enable3dControls();
    InitModuleDir();

    CChannelSetupDlg *pDlg = new CChannelSetupDlg;
    m_pMainWnd = pDlg;
    if (pDlg->DoModal() == IDOK) {
        const ChannelTable table = BuildChannelTable();  // also makes the current towers the saved ones
        SaveChannelSettings(table, pDlg->m_bChanged);
    }
    if (hMutex)
        CloseHandle(hMutex);
    m_pMainWnd = nullptr;
    delete pDlg;
    return FALSE;
}

} // namespace
