// A sound mixer described as data, answering the WINMM wave-out and mixer
// calls in place of the machine's: devices, destinations, sources, controls,
// list texts and control values. Any call can be made to fail, and every
// request's size fields are checked as WINMM checks them.
#pragma once
#include "MixerApi.h"
#include <string>
#include <vector>

namespace simmixer {

struct Control {
    DWORD dwType = MIXERCONTROL_CONTROLTYPE_MUTE;
    DWORD dwId = 0;
    DWORD fdwControl = 0;      // MIXERCONTROL_CONTROLF_UNIFORM, _MULTIPLE
    DWORD cMultipleItems = 0;
    std::string strName;
    std::vector<std::string> listTexts;  // item names; none: list texts cannot be read
    // Item names of each channel where they differ between channels (as a
    // driver may report them); a channel without its own list uses listTexts.
    std::vector<std::vector<std::string>> channelListTexts;
    bool bListTextFails = false;
    std::vector<LONG> values;            // channels × items, set through mixerSetControlDetails
};

struct Line {
    std::string strName;  // ANSI bytes, as the driver reports them
    DWORD dwComponentType = 0;
    DWORD cChannels = 2;
    std::vector<Control> controls;
    bool bInfoFails = false;      // mixerGetLineInfoA fails for this line
    bool bControlsFail = false;   // mixerGetLineControlsA fails for this line
};

struct Destination {
    Line line;
    std::vector<Line> sources;
};

struct Device {
    std::string strProduct;
    std::vector<Destination> destinations;
    bool bCapsFail = false;
    bool bOpenFail = false;
};

struct World {
    std::vector<bool> waveOut;   // one per wave-out device: whether its capabilities can be read
    std::vector<Device> mixers;
};

enum class Call {
    WaveOutGetNumDevs, WaveOutGetDevCaps, MixerGetNumDevs, MixerGetDevCaps, MixerOpen,
    MixerClose, GetLineInfo, GetLineControls, GetControlDetails, SetControlDetails,
};

// Makes WORLD the one the scripted calls answer from; clears the call log,
// the open handles and any failure set up before.
void Install(World world);
World &Installed();

// The call with this index (0 = first call after Install, counting calls of
// every kind) fails: MMSYSERR_ERROR, or no devices for the count calls. -1: none.
void FailCall(int nIndex);

const std::vector<Call> &CallLog();
int OpenHandleCount();

// The scripted calls as a mixer table.
const MixerApi &ScriptedMixerApi();

// Line identifiers the scripted mixer hands out.
inline DWORD DestinationLineId(DWORD d) { return d; }
inline DWORD SourceLineId(DWORD d, DWORD s) { return ((s + 1) << 16) | d; }

} // namespace simmixer
