// The tuner interface: tuning, the crossbar's routes and commands, the TV
// audio mode and the mixer line of the tuner's sound.
#include "ComRef.h"
#include "Driver.h"

#include <cstring>

using namespace pexdrv;

namespace {

// Crossbar routes of the card: output 0 carries the picture, output 1 takes commands.
enum : LONG {
    kVideoOut = 0, kCommandOut = 1,
    kTunerVideo = 1, kExternalVideo = 2,
    kPictureMuted = -2, kPictureOn = -3, kSoundOn = -4, kSoundMuted = -5,
};

enum : LONG { kCountryJapan = 81, kSubChannelDefault = -2 };

// The kind sits in the high word of the channel argument of TNDRV_SetChannel, the number in the
// low word: 0x0003000D is kind 3, cable, channel 13.
enum : DWORD { kKindTerrestrial = 0, kKindCable = 3, kKindExternal = 4 };

// Callers hold the library lock from this lookup through their last use of the interface. Each
// declares the lock before its ComRef, so the ComRef is destroyed first, while the lock is still
// held.
template <class T>
bool FindInterface(REFIID riid, ComRef<T> &itf)
{
    *itf.Out() = static_cast<T *>(FindCaptureInterface(riid));
    return static_cast<bool>(itf);
}

bool Route(LONG lOutput, LONG lInput)
{
    LibraryLock lock;
    ComRef<IAMCrossbar> crossbar;
    return FindInterface(IID_IAMCrossbar, crossbar) && SUCCEEDED(crossbar->Route(lOutput, lInput));
}

void RouteVideoInput(LONG lInput)
{
    Route(kVideoOut, lInput);
}

// Zero turns the sound on; any other value mutes it. The state is recorded only once the crossbar
// has taken the command, so lAudioMute keeps the last state that was accepted.
bool SetSoundMute(LONG lState)
{
    // The mixer line is set first and its result is not part of the answer: a machine whose mixer
    // line cannot be set can still mute at the card. If the route then fails, the line keeps its
    // new state.
    SetLineMute(MixerInUse(), lState);
    if (!Route(kCommandOut, lState == 0 ? kSoundOn : kSoundMuted))
        return false;
    g_lib.pTuner->lAudioMute = lState;
    return true;
}

bool SetPictureMute(LONG lFlag)
{
    if (!Route(kCommandOut, lFlag == 0 ? kPictureOn : kPictureMuted))
        return false;
    g_lib.pTuner->lVideoMute = lFlag;
    return true;
}

struct VoiceMode {
    DWORD dwVoice;
    long lTvAudio;
};
// Read in both directions: by voice number when setting a mode, by TV audio mode when reporting
// one.
const VoiceMode kVoiceModes[] = {
    {1, AMTVAUDIO_MODE_LANG_A}, {2, AMTVAUDIO_MODE_LANG_B}, {3, AMTVAUDIO_MODE_LANG_C},
    {4, AMTVAUDIO_MODE_MONO},   {5, AMTVAUDIO_MODE_STEREO},
};

// True means that the number is in the table and the audio interface was found; the device's own
// answer to the new mode is not included. A number outside 1 to 5 is turned away before the lock
// is taken.
bool SetTvAudioMode(DWORD dwVoice)
{
    const VoiceMode *pMode = nullptr;
    for (const VoiceMode &mode : kVoiceModes)
        if (mode.dwVoice == dwVoice)
            pMode = &mode;
    if (!pMode)
        return false;
    LibraryLock lock;
    ComRef<IAMTVAudio> audio;
    if (!FindInterface(IID_IAMTVAudio, audio))
        return false;
    audio->put_TVAudioMode(pMode->lTvAudio);
    return true;
}

bool QueryTvAudioMode(long *plMode)
{
    LibraryLock lock;
    ComRef<IAMTVAudio> audio;
    return FindInterface(IID_IAMTVAudio, audio) && SUCCEEDED(audio->get_TVAudioMode(plMode));
}

// The match is on the whole value, so a combination of mode flags, such as stereo together with
// language A, gives 0.
DWORD OutputVoiceMode(long lTvAudio)
{
    for (const VoiceMode &mode : kVoiceModes)
        if (mode.lTvAudio == lTvAudio)
            return mode.dwVoice;
    return 0;
}

// Unlike OutputVoiceMode, this does not tell the languages apart: A, B and C all give 6.
DWORD InputVoiceMode(long lTvAudio)
{
    switch (lTvAudio) {
    case AMTVAUDIO_MODE_MONO:
        return 4;
    case AMTVAUDIO_MODE_STEREO:
        return 5;
    case AMTVAUDIO_MODE_LANG_A:
    case AMTVAUDIO_MODE_LANG_B:
    case AMTVAUDIO_MODE_LANG_C:
        return 6;
    default:
        return 0;
    }
}

// Changes channel with the mixer line muted, then puts the line back to the recorded sound state.
// An out-of-range number, such as cable 39, returns before the sound or the picture route is
// touched.
bool Tune(LONG lInputType, LONG lChannel)
{
    const bool bInRange = lInputType == TunerInputAntenna ? lChannel >= 1 && lChannel <= 62
                                                          : lChannel >= 13 && lChannel <= 38;
    if (!bInRange)
        return false;
    // One copy of the settings serves both the mute and its undoing, so both act on the same line.
    const MixerSettings mixer = MixerInUse();
    // This goes to the line directly and not through SetSoundMute, which would overwrite the
    // lAudioMute that is needed below to restore the sound.
    SetLineMute(mixer, 1);
    RouteVideoInput(kTunerVideo);
    const LONG lAudioMute = g_lib.pTuner->lAudioMute;
    bool bTuned = false;
    {
        LibraryLock lock;
        ComRef<IAMTVTuner> tuner;
        if (FindInterface(IID_IAMTVTuner, tuner)) {
            // Country and input type are sent only when the input type differs from the last one
            // sent; a change of channel within one type sends the channel alone.
            if (lInputType != g_lib.pTuner->lLastInputType) {
                tuner->put_CountryCode(kCountryJapan);
                tuner->put_InputType(0, static_cast<TunerInputType>(lInputType));
                g_lib.pTuner->lLastInputType = lInputType;
            }
            tuner->put_Channel(lChannel, kSubChannelDefault, kSubChannelDefault);
            bTuned = true;
        }
    }
    // Reached whether or not the tuner was found, so a failed tune does not leave the line muted.
    // A user's own mute survives, since lAudioMute is then not 0.
    SetLineMute(mixer, lAudioMute);
    return bTuned;
}

// The voice mode that MAP gives for the current TV audio mode; nothing written on failure.
LONG ReportVoiceMode(PEXDRV_HANDLE hTuner, DWORD *pdwMode, DWORD (*pfnMap)(long))
{
    if (!ValidateTunerHandle(hTuner))
        return TN_BAD_HANDLE;
    long lMode = 0;
    if (!QueryTvAudioMode(&lMode))
        return TN_FAILED;
    *pdwMode = pfnMap(lMode);
    return TN_OK;
}

} // namespace

extern "C" {

LONG WINAPI TNDRV_Open(DWORD_PTR, PEXDRV_HANDLE *phTuner, DWORD_PTR)
{
    if (!g_lib.pTuner)
        return TN_FAILED;
    const bool bOpened = AcquireCaptureContext(Holder::Tuner, [&](bool bFirstOfInterface) {
        // The handle is the address of the one tuner record, so repeated opens hand out the same
        // value.
        g_lib.pTuner->hOwn = reinterpret_cast<PEXDRV_HANDLE>(g_lib.pTuner);
        *phTuner = g_lib.pTuner->hOwn;
        // The mixer's state before the tuner came is what the last close puts back.
        if (bFirstOfInterface)
            LoadMixerSettings();
        // This must follow LoadMixerSettings, or the muted line would be what the last close
        // restores. The sound stays muted until the caller turns it on with TNDRV_SetMute.
        SetSoundMute(1);
        SetTvAudioMode(5);
        SetTvAudioMode(1);
    });
    return bOpened ? TN_OK : TN_FAILED;
}

LONG WINAPI TNDRV_Close(PEXDRV_HANDLE hTuner)
{
    const bool bClosed = ReleaseCaptureContext(Holder::Tuner, hTuner, [](bool bLastOfInterface) {
        RouteVideoInput(kExternalVideo);
        // SetSoundMute changes the mixer line itself, so RestoreMixer has to come after it; the
        // other way round, the restored mute state would be overwritten.
        SetSoundMute(0);
        SetPictureMute(1);
        if (bLastOfInterface)
            RestoreMixer();
    });
    return bClosed ? TN_OK : TN_BAD_HANDLE;
}

LONG WINAPI TNDRV_GetCaps(PEXDRV_HANDLE hTuner, TunerCaps *pCaps, DWORD_PTR)
{
    if (!ValidateTunerHandle(hTuner))
        return TN_BAD_HANDLE;
    pCaps->dwInterfaceId = 0x34087;
    pCaps->wMajor = 1;
    pCaps->wMinor = 0;
    CopyText(pCaps->szMaker, kMaker);
    CopyText(pCaps->szDriverName, "ZEB VBI Tuner Driver");
    CopyText(pCaps->szVersion, "2.0");
    CopyText(pCaps->szCopyright, kCopyright);
    CopyText(pCaps->szReserved, "");
    CopyText(pCaps->szProduct, "Quorlin/VBI Tuner Driver");
    return TN_OK;
}

// An unknown kind returns at once and leaves the reception statistics alone. A known kind clears
// them even when tuning failed, because the picture may already have been routed away from the old
// source.
LONG WINAPI TNDRV_SetChannel(PEXDRV_HANDLE hTuner, DWORD dwChannel, DWORD_PTR)
{
    if (!ValidateTunerHandle(hTuner))
        return TN_BAD_HANDLE;
    const DWORD dwKind = dwChannel >> 16;
    const LONG lNumber = static_cast<LONG>(dwChannel & 0xFFFF);
    bool bDone = false;
    switch (dwKind) {
    case kKindExternal:
        RouteVideoInput(kExternalVideo);
        bDone = true;
        break;
    case kKindTerrestrial:
        bDone = Tune(TunerInputAntenna, lNumber);
        break;
    case kKindCable:
        bDone = Tune(TunerInputCable, lNumber);
        break;
    default:
        return TN_CHANNEL_FAILED;
    }
    {
        LibraryLock lock;
        g_stats.Clear();
    }
    return bDone ? TN_OK : TN_CHANNEL_FAILED;
}

LONG WINAPI TNDRV_GetChannel(PEXDRV_HANDLE hTuner, LONG *plChannel)
{
    if (!ValidateTunerHandle(hTuner))
        return TN_BAD_HANDLE;
    LibraryLock lock;
    ComRef<IAMTVTuner> tuner;
    long lChannel = 0, lVideoSub = 0, lAudioSub = 0;
    // A channel the tuner cannot report is a failure, not a stale number.
    if (!FindInterface(IID_IAMTVTuner, tuner) || FAILED(tuner->get_Channel(&lChannel, &lVideoSub, &lAudioSub)))
        return TN_CHANNEL_FAILED;
    *plChannel = lChannel;
    return TN_OK;
}

// Kinds 0, 1 and -1 set card and mixer line and are recorded. Kinds 2 and 3 set only the line, so
// TNDRV_GetMute does not show them and the next Tune undoes them: after kind 2 with lAudioMute at
// 0, a channel change unmutes the line.
LONG WINAPI TNDRV_SetMute(PEXDRV_HANDLE hTuner, LONG lKind)
{
    if (!ValidateTunerHandle(hTuner))
        return TN_BAD_HANDLE;
    switch (lKind) {
    case 0:
    case 1:
    case -1:
        return SetSoundMute(lKind) ? TN_OK : TN_FAILED;
    case 2:
        return SetLineMute(MixerInUse(), 1) ? TN_OK : TN_FAILED;
    case 3:
        return SetLineMute(MixerInUse(), 0) ? TN_OK : TN_FAILED;
    case 4:
        // The call does not return until the user closes this box.
        MessageBoxA(nullptr, "TNRESULT_NOTIMPL", "pexdrv", MB_OK);
        return TN_FAILED;
    default:
        return TN_FAILED;
    }
}

// Reports the recorded value without asking the device; a state set as -1 comes back as -1.
LONG WINAPI TNDRV_GetMute(PEXDRV_HANDLE hTuner, LONG *plState)
{
    if (!ValidateTunerHandle(hTuner))
        return TN_BAD_HANDLE;
    *plState = g_lib.pTuner->lAudioMute;
    return TN_OK;
}

LONG WINAPI TNDRV_SetVideoMute(PEXDRV_HANDLE hTuner, LONG lFlag)
{
    if (!ValidateTunerHandle(hTuner))
        return TN_BAD_HANDLE;
    return SetPictureMute(lFlag) ? TN_OK : TN_FAILED;
}

LONG WINAPI TNDRV_GetVideoMute(PEXDRV_HANDLE hTuner, LONG *plFlag)
{
    if (!ValidateTunerHandle(hTuner))
        return TN_BAD_HANDLE;
    *plFlag = g_lib.pTuner->lVideoMute;
    return TN_OK;
}

// Takes 1 to 5. The 6 that TNDRV_GetInputVoiceMode can report is not a mode that can be set here.
LONG WINAPI TNDRV_SetOutputVoiceMode(PEXDRV_HANDLE hTuner, DWORD dwMode)
{
    if (!ValidateTunerHandle(hTuner))
        return TN_BAD_HANDLE;
    return SetTvAudioMode(dwMode) ? TN_OK : TN_FAILED;
}

LONG WINAPI TNDRV_GetOutputVoiceMode(PEXDRV_HANDLE hTuner, DWORD *pdwMode)
{
    return ReportVoiceMode(hTuner, pdwMode, OutputVoiceMode);
}

LONG WINAPI TNDRV_GetInputVoiceMode(PEXDRV_HANDLE hTuner, DWORD *pdwMode)
{
    return ReportVoiceMode(hTuner, pdwMode, InputVoiceMode);
}

// Defines an entry point that only checks its handle. The parameter types still matter: under
// WINAPI on 32-bit x86 the callee removes the arguments from the stack, so the list must match
// what callers push. The ## drops the comma when a call takes the handle alone.
#define NOT_OFFERED(name, ...)                                                                                    \
    LONG WINAPI name(PEXDRV_HANDLE hTuner, ##__VA_ARGS__)                                                         \
    {                                                                                                             \
        return ValidateTunerHandle(hTuner) ? TN_NOT_OFFERED : TN_BAD_HANDLE;                                      \
    }

NOT_OFFERED(TNDRV_SetVolume, DWORD_PTR)
NOT_OFFERED(TNDRV_GetVolume, DWORD_PTR)
NOT_OFFERED(TNDRV_SetPreset, DWORD_PTR)
NOT_OFFERED(TNDRV_GetPreset, DWORD_PTR)
NOT_OFFERED(TNDRV_SetNumOfPreset, DWORD_PTR)
NOT_OFFERED(TNDRV_GetNumOfPreset, DWORD_PTR)
NOT_OFFERED(TNDRV_GetSignalStatus, DWORD_PTR)
NOT_OFFERED(TNDRV_NextPreset)
NOT_OFFERED(TNDRV_PrevPreset)
NOT_OFFERED(TNDRV_SetChannelOfPreset, DWORD_PTR, DWORD_PTR)
NOT_OFFERED(TNDRV_GetChannelOfPreset, DWORD_PTR, DWORD_PTR)

} // extern "C"
