// The tuner's sound line on the sound card's mixer: its mute control and the
// recording-source multiplexer, through the mixer table.
#include "Driver.h"

#include <cstring>

namespace pexdrv {

namespace {

// The multiplexer's item array holds 20 entries; channel counts up to 8 are
// served with one value per channel.
enum { kMaxMuxItems = 20, kMaxChannels = 8 };

const MixerApi &Api()
{
    return *g_lib.pMixer;
}

// Opens the mixer whose index the tuner context holds and closes it at scope end. A missing
// context, a negative index or a failed open leaves the handle null, so callers test the object
// before Get or Set.
class OpenMixer {
public:
    OpenMixer()
    {
        const LONG nIndex = g_lib.pTuner ? g_lib.pTuner->nMixer : -1;
        if (nIndex < 0 ||
            Api().pfnMixerOpen(&m_h, static_cast<UINT>(nIndex), 0, 0, MIXER_OBJECTF_MIXER) != MMSYSERR_NOERROR)
            m_h = nullptr;
    }
    ~OpenMixer()
    {
        if (m_h)
            Api().pfnMixerClose(m_h);
    }
    OpenMixer(const OpenMixer &) = delete;
    OpenMixer &operator=(const OpenMixer &) = delete;
    explicit operator bool() const { return m_h != nullptr; }

    // cChannels × max(cItems, 1) values of a control.
    bool Get(LONG lControl, LONG cChannels, LONG cItems, LONG *pValues)
    {
        MIXERCONTROLDETAILS details = Details(lControl, cChannels, cItems, pValues);
        return Api().pfnMixerGetControlDetailsA(reinterpret_cast<HMIXEROBJ>(m_h), &details,
                                                MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE) ==
               MMSYSERR_NOERROR;
    }
    bool Set(LONG lControl, LONG cChannels, LONG cItems, LONG *pValues)
    {
        MIXERCONTROLDETAILS details = Details(lControl, cChannels, cItems, pValues);
        return Api().pfnMixerSetControlDetails(reinterpret_cast<HMIXEROBJ>(m_h), &details,
                                               MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE) ==
               MMSYSERR_NOERROR;
    }

private:
    // Shared by Get and Set. cbDetails is the size of one value, not of the array, so nothing here
    // tells the mixer how long pValues is: it must hold cChannels × max(cItems, 1) LONGs.
    static MIXERCONTROLDETAILS Details(LONG lControl, LONG cChannels, LONG cItems, LONG *pValues)
    {
        MIXERCONTROLDETAILS details = {};
        details.cbStruct = sizeof details;
        details.dwControlID = static_cast<DWORD>(lControl);
        details.cChannels = static_cast<DWORD>(cChannels);
        details.cMultipleItems = static_cast<DWORD>(cItems);
        details.cbDetails = sizeof(LONG);
        details.paDetails = pValues;
        return details;
    }

    HMIXER m_h = nullptr;
};

bool ChannelsFit(LONG cChannels)
{
    return cChannels >= 1 && cChannels <= kMaxChannels;
}

// Bounds a control of the tuner's line to the callers' arrays: at most 8 channels × 20 items = 160
// values. Zero items is allowed and means one value per channel. The tuner context must exist.
bool LineDetailsFit(LONG cChannels)
{
    const LONG cItems = g_lib.pTuner->lLineItem;
    return ChannelsFit(cChannels) && cItems >= 0 && cItems <= kMaxMuxItems;
}

// The mute and volume controls are read through their first value.
bool ReadSingle(OpenMixer &mixer, LONG lControl, LONG cChannels, LONG *plValue)
{
    if (!LineDetailsFit(cChannels))
        return false;
    LONG values[kMaxChannels * kMaxMuxItems] = {};
    if (!mixer.Get(lControl, cChannels, g_lib.pTuner->lLineItem, values))
        return false;
    *plValue = values[0];
    return true;
}

} // namespace

// Needs a tuner context. An nMixer of -1 switches the mixer off: OpenMixer then fails, and the
// mute, volume and multiplexer functions report failure without touching the sound card.
void LoadMixerSettings()
{
    TunerContext &t = *g_lib.pTuner;
    char szIni[64];
    if (!ReadDeviceIniPath(szIni))
        return;
    char szMixer[120] = {};
    GetPrivateProfileStringA("Tuner", "Mixer", "DS-XG Mixer", szMixer, sizeof szMixer, szIni);
    // Cleared before the search, so a name that matches no device leaves the mixer off; the first
    // exact, case-sensitive match wins.
    t.nMixer = -1;
    const UINT nDevices = Api().pfnMixerGetNumDevs();
    for (UINT i = 0; i < nDevices; ++i) {
        MIXERCAPSA caps = {};
        if (Api().pfnMixerGetDevCapsA(i, &caps, sizeof caps) != MMSYSERR_NOERROR)
            continue;
        if (strcmp(caps.szPname, szMixer) == 0) {
            t.nMixer = static_cast<LONG>(i);
            break;
        }
    }
    if (t.nMixer < 0)
        return;
    t.lLineIn = ReadTunerInt(szIni, "LineIn", 0x200800);
    t.lLineSw = ReadTunerInt(szIni, "LineSw", 1);
    t.lLineInVol = ReadTunerInt(szIni, "LineInVol", 0x1F0800);
    t.lLineCh = ReadTunerInt(szIni, "LineCh", 1);
    t.lLineItem = ReadTunerInt(szIni, "LineItem", 0);
    t.lMux = ReadTunerInt(szIni, "MUX", 0x2D0001);
    t.lMuxCh = ReadTunerInt(szIni, "MUXCh", 1);
    t.lMuxNum = ReadTunerInt(szIni, "MUXNum", 5);
    t.lMuxSw = ReadTunerInt(szIni, "MUXSw", 2);
    {
        // The inner scope closes this handle before the calls below open their own.
        OpenMixer mixer;
        if (!mixer) {
            t.nMixer = -1;
            return;
        }
        LONG lMute = 0;
        if (ReadSingle(mixer, t.lLineIn, t.lLineSw, &lMute)) {
            t.lSavedMute = lMute;
        } else {
            t.lSavedMute = 0;
            t.nMixer = -1;
        }
    }
    t.lVolumeAtOpen = ReadLineVolume();
    // Switches to the configured source and keeps the one selected before. After a failed mute
    // read nMixer is already -1, so this and the volume read just yield -1.
    t.lSavedMuxItem = SelectMuxItem(t.lMuxSw);
    if (t.lVolumeAtOpen == -1)
        t.nMixer = -1;
}

// The read comes first as a check: it refuses counts that would overrun the array and a control
// that does not answer. Any nonzero lValue is written as 1.
bool SetLineMute(LONG lValue)
{
    const TunerContext &t = *g_lib.pTuner;
    OpenMixer mixer;
    LONG lCurrent = 0;
    if (!mixer || !ReadSingle(mixer, t.lLineIn, t.lLineSw, &lCurrent))
        return false;
    // Every channel and item gets the same state.
    LONG values[kMaxChannels * kMaxMuxItems];
    for (LONG &v : values)
        v = lValue ? 1 : 0;
    return mixer.Set(t.lLineIn, t.lLineSw, t.lLineItem, values);
}

// Returns the item selected before the change. -1 means a failure, or that no item was selected
// beforehand even though the switch succeeded. Passing a saved -1 back in changes nothing.
LONG SelectMuxItem(LONG lItem)
{
    const TunerContext &t = *g_lib.pTuner;
    // More items than the array holds, or channels beyond what it serves: no multiplexer.
    if (t.lMuxNum < 1 || t.lMuxNum > kMaxMuxItems || !ChannelsFit(t.lMuxCh))
        return -1;
    OpenMixer mixer;
    LONG values[kMaxChannels * kMaxMuxItems] = {};
    if (!mixer || !mixer.Get(t.lMux, t.lMuxCh, t.lMuxNum, values))
        return -1;
    // The first channel's items tell the selection.
    LONG lPrevious = -1;
    for (LONG i = 0; i < t.lMuxNum; ++i) {
        if (values[i]) {
            lPrevious = i;
            break;
        }
    }
    // The unsigned comparison rejects negative items too: -1 becomes 0xFFFFFFFF, above any item
    // count. Nothing has been written yet.
    if (static_cast<DWORD>(lItem) >= static_cast<DWORD>(t.lMuxNum))
        return -1;
    // Values lie channel after channel. With 2 channels, 5 items and lItem 2, only values[2] and
    // values[7] become 1.
    for (LONG c = 0; c < t.lMuxCh; ++c)
        for (LONG i = 0; i < t.lMuxNum; ++i)
            values[c * t.lMuxNum + i] = i == lItem ? 1 : 0;
    return mixer.Set(t.lMux, t.lMuxCh, t.lMuxNum, values) ? lPrevious : -1;
}

LONG ReadLineVolume()
{
    const TunerContext &t = *g_lib.pTuner;
    OpenMixer mixer;
    LONG lVolume = -1;
    if (!mixer || !ReadSingle(mixer, t.lLineInVol, t.lLineCh, &lVolume))
        return -1;
    return lVolume;
}

} // namespace pexdrv
