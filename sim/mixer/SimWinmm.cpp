// A stand-in winmm.dll that answers the mixer calls from the scripted mixer,
// for whole-program runs under Wine: placed beside a program and loaded in
// place of the system's by a DLL override. The environment variable
// QUORLIN_MIXER_TOPOLOGY names the topology; without it there is no device.
#include "Topologies.h"

namespace {
const MixerApi &Api() { return simmixer::ScriptedMixerApi(); }
}

extern "C" {

UINT WINAPI SimWaveOutGetNumDevs() { return Api().pfnWaveOutGetNumDevs(); }
MMRESULT WINAPI SimWaveOutGetDevCapsA(UINT_PTR uId, LPWAVEOUTCAPSA p, UINT cb) { return Api().pfnWaveOutGetDevCapsA(uId, p, cb); }
UINT WINAPI SimMixerGetNumDevs() { return Api().pfnMixerGetNumDevs(); }
MMRESULT WINAPI SimMixerGetDevCapsA(UINT_PTR uId, LPMIXERCAPSA p, UINT cb) { return Api().pfnMixerGetDevCapsA(uId, p, cb); }
MMRESULT WINAPI SimMixerOpen(LPHMIXER ph, UINT uId, DWORD_PTR dwCallback, DWORD_PTR dwInstance, DWORD fdw)
{
    return Api().pfnMixerOpen(ph, uId, dwCallback, dwInstance, fdw);
}
MMRESULT WINAPI SimMixerClose(HMIXER h) { return Api().pfnMixerClose(h); }
MMRESULT WINAPI SimMixerGetLineInfoA(HMIXEROBJ h, LPMIXERLINEA p, DWORD fdw) { return Api().pfnMixerGetLineInfoA(h, p, fdw); }
MMRESULT WINAPI SimMixerGetLineControlsA(HMIXEROBJ h, LPMIXERLINECONTROLSA p, DWORD fdw) { return Api().pfnMixerGetLineControlsA(h, p, fdw); }
MMRESULT WINAPI SimMixerGetControlDetailsA(HMIXEROBJ h, LPMIXERCONTROLDETAILS p, DWORD fdw) { return Api().pfnMixerGetControlDetailsA(h, p, fdw); }
MMRESULT WINAPI SimMixerSetControlDetails(HMIXEROBJ h, LPMIXERCONTROLDETAILS p, DWORD fdw) { return Api().pfnMixerSetControlDetails(h, p, fdw); }

BOOL WINAPI DllMain(HINSTANCE, DWORD dwReason, LPVOID)
{
    if (dwReason == DLL_PROCESS_ATTACH) {
        char szName[64] = {};
        simmixer::World world;
        if (GetEnvironmentVariableA("QUORLIN_MIXER_TOPOLOGY", szName, sizeof szName) < sizeof szName)
            simmixer::TopologyByName(szName, &world);
        simmixer::Install(world);
    }
    return TRUE;
}

} // extern "C"
