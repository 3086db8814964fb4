// The SDK header as a C++98 receiver compiles it, pedantic.
#include "pexdrv.h"

namespace {

void WINAPI OnField(PEXDRV_HANDLE, DWORD, VbiLineBlock *)
{
}

} // namespace

LONG CheckHeaderCxx98()
{
    TunerCaps tuner;
    VbiCaps caps;
    VbiDiagRecord diag[12];
    PEXDRV_HANDLE hTuner = 0, hVbi = 0;
    const VbiDataCallback pfnCallback = OnField;
    LONG lResult = TNDRV_Open(0, &hTuner, 0);
    lResult |= TNDRV_GetCaps(hTuner, &tuner, 0);
    lResult |= TNDRV_SetChannel(hTuner, TNDRV_CHANNEL_EXTERNAL, 0);
    lResult |= VBIDRV_Open(0, &hVbi, pfnCallback);
    lResult |= VBIDRV_GetCaps(hVbi, &caps, 0);
    lResult |= VBIDRV_GetDiagInfo(hVbi, diag, sizeof diag[0]);
    return lResult + static_cast<LONG>(sizeof(VbiLineRecord));
}
