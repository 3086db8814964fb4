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

class OpenMixer {
public:
    explicit OpenMixer(LONG nIndex)
    {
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

bool LineDetailsFit(LONG cChannels, LONG cItems)
{
    return ChannelsFit(cChannels) && cItems >= 0 && cItems <= kMaxMuxItems;
}

// The mute and volume controls are read through their first value.
bool ReadSingle(OpenMixer &mixer, LONG lControl, LONG cChannels, LONG cItems, LONG *plValue)
{
    if (!LineDetailsFit(cChannels, cItems))
        return false;
    LONG values[kMaxChannels * kMaxMuxItems] = {};
    if (!mixer.Get(lControl, cChannels, cItems, values))
        return false;
    *plValue = values[0];
    return true;
}

// The device and keys of section "Tuner"; false when the driver INI file
// cannot be named, which leaves the settings as they were.
bool ReadSettings(MixerSettings &m)
{
    char szIni[64];
    if (!ReadDeviceIniPath(szIni))
        return false;
    char szMixer[120] = {};
    GetPrivateProfileStringA("Tuner", "Mixer", "DS-XG Mixer", szMixer, sizeof szMixer, szIni);
    m.nMixer = -1;
    const UINT nDevices = Api().pfnMixerGetNumDevs();
    for (UINT i = 0; i < nDevices; ++i) {
        MIXERCAPSA caps = {};
        if (Api().pfnMixerGetDevCapsA(i, &caps, sizeof caps) != MMSYSERR_NOERROR)
            continue;
        if (strcmp(caps.szPname, szMixer) == 0) {
            m.nMixer = static_cast<LONG>(i);
            break;
        }
    }
    if (m.nMixer < 0)
        return true;
    m.lLineIn = ReadTunerInt(szIni, "LineIn", 0x200800);
    m.lLineSw = ReadTunerInt(szIni, "LineSw", 1);
    m.lLineInVol = ReadTunerInt(szIni, "LineInVol", 0x1F0800);
    m.lLineCh = ReadTunerInt(szIni, "LineCh", 1);
    m.lLineItem = ReadTunerInt(szIni, "LineItem", 0);
    m.lMux = ReadTunerInt(szIni, "MUX", 0x2D0001);
    m.lMuxCh = ReadTunerInt(szIni, "MUXCh", 1);
    m.lMuxNum = ReadTunerInt(szIni, "MUXNum", 5);
    m.lMuxSw = ReadTunerInt(szIni, "MUXSw", 2);
    return true;
}

} // namespace

void LoadMixerSettings()
{
    TunerContext &t = *g_lib.pTuner;
    ReadSettings(t.mixer);
    // What this open finds is what the last close puts back, also with the
    // settings of an earlier open when the driver INI file cannot be named.
    t.lSavedMuxItem = -1;
    t.nMuxMixer = -1;
    MixerSettings &m = t.mixer;
    if (m.nMixer < 0)
        return;
    {
        OpenMixer mixer(m.nMixer);
        if (!mixer) {
            m.nMixer = -1;
            return;
        }
        LONG lMute = 0;
        if (ReadSingle(mixer, m.lLineIn, m.lLineSw, m.lLineItem, &lMute)) {
            t.lSavedMute = lMute;
        } else {
            t.lSavedMute = 0;
            m.nMixer = -1;
        }
    }
    t.lVolumeAtOpen = ReadLineVolume(m);
    t.nMuxMixer = m.nMixer;
    t.lSavedMuxItem = SelectMuxItem(m, m.lMuxSw);
    // Without a readable volume no mixer line is in use; the selector switched
    // to the tuner's line is still put back at the last close.
    if (t.lVolumeAtOpen == -1)
        m.nMixer = -1;
}

void RestoreMixer()
{
    const TunerContext &t = *g_lib.pTuner;
    MixerSettings m = t.mixer;
    if (m.nMixer != -1)
        SetLineMute(m, t.lSavedMute);
    if (t.lSavedMuxItem != -1) {
        m.nMixer = t.nMuxMixer;
        SelectMuxItem(m, t.lSavedMuxItem);
    }
}

MixerSettings MixerInUse()
{
    LibraryLock lock;
    return g_lib.pTuner->mixer;
}

bool SetLineMute(const MixerSettings &m, LONG lValue)
{
    OpenMixer mixer(m.nMixer);
    LONG lCurrent = 0;
    if (!mixer || !ReadSingle(mixer, m.lLineIn, m.lLineSw, m.lLineItem, &lCurrent))
        return false;
    // Every channel and item gets the same state.
    LONG values[kMaxChannels * kMaxMuxItems];
    for (LONG &v : values)
        v = lValue ? 1 : 0;
    return mixer.Set(m.lLineIn, m.lLineSw, m.lLineItem, values);
}

LONG SelectMuxItem(const MixerSettings &m, LONG lItem)
{
    // More items than the array holds, or channels beyond what it serves: no multiplexer.
    if (m.lMuxNum < 1 || m.lMuxNum > kMaxMuxItems || !ChannelsFit(m.lMuxCh))
        return -1;
    OpenMixer mixer(m.nMixer);
    LONG values[kMaxChannels * kMaxMuxItems] = {};
    if (!mixer || !mixer.Get(m.lMux, m.lMuxCh, m.lMuxNum, values))
        return -1;
    // The first channel's items tell the selection.
    LONG lPrevious = -1;
    for (LONG i = 0; i < m.lMuxNum; ++i) {
        if (values[i]) {
            lPrevious = i;
            break;
        }
    }
    if (static_cast<DWORD>(lItem) >= static_cast<DWORD>(m.lMuxNum))
        return -1;
    for (LONG c = 0; c < m.lMuxCh; ++c)
        for (LONG i = 0; i < m.lMuxNum; ++i)
            values[c * m.lMuxNum + i] = i == lItem ? 1 : 0;
    return mixer.Set(m.lMux, m.lMuxCh, m.lMuxNum, values) ? lPrevious : -1;
}

LONG ReadLineVolume(const MixerSettings &m)
{
    OpenMixer mixer(m.nMixer);
    LONG lVolume = -1;
    if (!mixer || !ReadSingle(mixer, m.lLineInVol, m.lLineCh, m.lLineItem, &lVolume))
        return -1;
    return lVolume;
}

} // namespace pexdrv
