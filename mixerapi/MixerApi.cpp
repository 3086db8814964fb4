/*
 * Binds the mixer table to the real WINMM functions by position, so the order must match the
 * struct.
 */
#include "MixerApi.h"

namespace {
const MixerApi kWinmm = {
    waveOutGetNumDevs,     waveOutGetDevCapsA,       mixerGetNumDevs,
    mixerGetDevCapsA,      mixerOpen,                mixerClose,
    mixerGetLineInfoA,     mixerGetLineControlsA,    mixerGetControlDetailsA,
    mixerSetControlDetails,
};
}

const MixerApi &WinmmMixerApi()
{
    return kWinmm;
}
