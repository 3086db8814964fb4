/* The SDK header as a receiver for Windows 98 SE would compile it: C89,
 * pedantic, every record and function type used. */
#include "pexdrv.h"

static VbiDataCallback s_pfnCallback;

static void WINAPI OnField(PEXDRV_HANDLE hVbi, DWORD dwKind, VbiLineBlock *pBlock)
{
    (void)hVbi;
    (void)dwKind;
    (void)pBlock;
}

LONG CheckHeaderC89(void)
{
    TunerCaps tuner;
    VbiCaps caps;
    VbiDiagRecord diag[12];
    PEXDRV_HANDLE hTuner = 0;
    PEXDRV_HANDLE hVbi = 0;
    LONG lResult;
    s_pfnCallback = OnField;
    lResult = TNDRV_Open(0, &hTuner, 0);
    lResult |= TNDRV_GetCaps(hTuner, &tuner, 0);
    lResult |= TNDRV_SetChannel(hTuner, TNDRV_CHANNEL_CABLE(13), 0);
    lResult |= VBIDRV_Open(0, &hVbi, s_pfnCallback);
    lResult |= VBIDRV_GetCaps(hVbi, &caps, 0);
    lResult |= VBIDRV_GetDiagInfo(hVbi, diag, sizeof diag[0]);
    return lResult + (LONG)sizeof(VbiLineRecord);
}
