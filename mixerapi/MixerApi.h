// The WINMM wave-out and mixer calls that Kelpora and pexdrv make, as one
// table of function pointers. Programs call the mixer only through a table;
// production passes WinmmMixerApi(), tests a scripted mixer in its place.
#pragma once
#include <windows.h>
#include <mmsystem.h>

struct MixerApi {
    UINT(WINAPI *pfnWaveOutGetNumDevs)();
    MMRESULT(WINAPI *pfnWaveOutGetDevCapsA)(UINT_PTR uDeviceID, LPWAVEOUTCAPSA pwoc, UINT cbwoc);
    UINT(WINAPI *pfnMixerGetNumDevs)();
    MMRESULT(WINAPI *pfnMixerGetDevCapsA)(UINT_PTR uMxId, LPMIXERCAPSA pmxcaps, UINT cbmxcaps);
    MMRESULT(WINAPI *pfnMixerOpen)(LPHMIXER phmx, UINT uMxId, DWORD_PTR dwCallback,
                                   DWORD_PTR dwInstance, DWORD fdwOpen);
    MMRESULT(WINAPI *pfnMixerClose)(HMIXER hmx);
    MMRESULT(WINAPI *pfnMixerGetLineInfoA)(HMIXEROBJ hmxobj, LPMIXERLINEA pmxl, DWORD fdwInfo);
    MMRESULT(WINAPI *pfnMixerGetLineControlsA)(HMIXEROBJ hmxobj, LPMIXERLINECONTROLSA pmxlc,
                                               DWORD fdwControls);
    MMRESULT(WINAPI *pfnMixerGetControlDetailsA)(HMIXEROBJ hmxobj, LPMIXERCONTROLDETAILS pmxcd,
                                                 DWORD fdwDetails);
    MMRESULT(WINAPI *pfnMixerSetControlDetails)(HMIXEROBJ hmxobj, LPMIXERCONTROLDETAILS pmxcd,
                                                DWORD fdwDetails);
};

// The machine's own mixer.
const MixerApi &WinmmMixerApi();

#ifndef _WIN64
// The sizes the mixer services expect in the size fields (32-bit layout).
static_assert(sizeof(WAVEOUTCAPSA) == 52, "wave-out capabilities");
static_assert(sizeof(MIXERCAPSA) == 48, "mixer capabilities");
static_assert(sizeof(MIXERLINEA) == 168, "line information");
static_assert(sizeof(MIXERLINECONTROLSA) == 24, "line-controls request");
static_assert(sizeof(MIXERCONTROLA) == 148, "control description");
static_assert(sizeof(MIXERCONTROLDETAILS) == 24, "control-details request");
static_assert(sizeof(MIXERCONTROLDETAILS_LISTTEXTA) == 72, "list-text detail");
#endif
