// Test control of the simulated capture card (SimCard.dll): what its filters
// were asked, their reference counts, and the faults they are told to show.
// Only tests use these functions; production code never links them.
#pragma once
#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

// The seven filters of the card and of the receiver service.
enum SimRole {
    SIM_ROLE_TUNER = 0,
    SIM_ROLE_TVAUDIO,
    SIM_ROLE_CROSSBAR,
    SIM_ROLE_CAPTURE,
    SIM_ROLE_TRANSFORM,
    SIM_ROLE_VBI,
    SIM_ROLE_RENDER,
    SIM_ROLE_COUNT
};
#define SIM_ROLE_BIT(role) (1u << (role))

// Steps a filter can be told to fail (bits of SimCard_SetFailures).
enum SimStep {
    SIM_STEP_CREATE = 1u << 0,          // the class factory refuses to create the filter
    SIM_STEP_CONNECT = 1u << 1,         // its pins refuse every connection
    SIM_STEP_RUN = 1u << 2,
    SIM_STEP_PAUSE = 1u << 3,
    SIM_STEP_STOP = 1u << 4,
    SIM_STEP_ROUTE = 1u << 5,           // IAMCrossbar::Route
    SIM_STEP_PUT_CHANNEL = 1u << 6,     // IAMTuner::put_Channel
    SIM_STEP_GET_CHANNEL = 1u << 7,     // IAMTuner::get_Channel
    SIM_STEP_PUT_COUNTRY = 1u << 8,     // IAMTuner::put_CountryCode
    SIM_STEP_PUT_INPUT_TYPE = 1u << 9,  // IAMTVTuner::put_InputType
    SIM_STEP_PUT_AUDIO_MODE = 1u << 10, // IAMTVAudio::put_TVAudioMode
    SIM_STEP_GET_AUDIO_MODE = 1u << 11, // IAMTVAudio::get_TVAudioMode
    SIM_STEP_GET_DATA = 1u << 12,       // IVbiDataSource::GetData
    SIM_STEP_SET_NOTIFY = 1u << 13      // IVbiDataSource::SetNotifyEvent
};

// Crossbar commands of output pin 1 (negative input numbers).
enum SimCrossbarCommand {
    SIM_XBAR_PICTURE_MUTED = -2,
    SIM_XBAR_PICTURE_ON = -3,
    SIM_XBAR_SOUND_ON = -4,
    SIM_XBAR_SOUND_MUTED = -5
};

#define SIM_MAX_ROUTES 256

struct SimRouteCall {
    LONG lOutput;
    LONG lInput;
    HRESULT hr;
};

// Everything the filters were asked since the last SimCard_Reset.
struct SimCardRecord {
    // Crossbar: every Route call in order, and the state it left.
    LONG nRouteCalls;  // may exceed SIM_MAX_ROUTES; the log keeps the first ones
    struct SimRouteCall routes[SIM_MAX_ROUTES];
    LONG lVideoInput;   // input routed to output 0
    LONG bSoundMuted;   // after the sound commands of output 1
    LONG bPictureMuted; // after the picture commands of output 1
    // TV tuner: the last values asked for and how often.
    LONG nCountryCodeCalls;
    LONG lCountryCode;
    LONG nInputTypeCalls;
    LONG lInputTypeIndex;
    LONG lInputType;    // TunerInputType
    LONG nChannelCalls;
    LONG lChannel;
    LONG lVideoSubChannel;
    LONG lAudioSubChannel;
    LONG nGetChannelCalls;
    // TV audio.
    LONG nAudioModeCalls;
    LONG lAudioModeAsked;   // last value given to put_TVAudioMode
    LONG lAudioMode;        // the mode now in effect
    // Graph state of each role's filters (FILTER_STATE of the last change, -1 before any).
    LONG state[SIM_ROLE_COUNT];
    LONG nRunCalls[SIM_ROLE_COUNT];
    LONG nPauseCalls[SIM_ROLE_COUNT];
    LONG nStopCalls[SIM_ROLE_COUNT];
    // Unit (1 or 2) of the last filter of each role that joined a graph; 0 once it left.
    LONG unitInGraph[SIM_ROLE_COUNT];
    // References: filters alive per role and the sum of their reference counts,
    // and every COM object of the DLL (filters, enumerators, class factories).
    LONG nInstances[SIM_ROLE_COUNT];
    LONG nRefs[SIM_ROLE_COUNT];
    LONG nLiveObjects;
    LONG nServerLocks;
    // VBI batches of the render filter.
    LONG nBatchesProduced;
    LONG nBatchesFetched;
    LONG nBatchesDropped;   // produced while the queue was full
    LONG nFetchesRefused;   // GetData calls failed on request (the batch stays queued)
    // Times the render filter found the event given to SetNotifyEvent closed:
    // when it signalled it, or when it was stopped while still holding it
    // (until then it may signal at any moment).
    LONG nStaleEvents;
    HANDLE hNotifyEvent;    // the last event offered to SetNotifyEvent, also when refused
    // The card's own handle on that event (closed at the next offer or reset),
    // so that a test can ask the system whether the offerer still holds it.
    HANDLE hNotifyEventWatch;
    // Filters created per role: a graph build creates one of each.
    LONG nCreated[SIM_ROLE_COUNT];
    // The most filters of each role alive at one time since the last reset
    // (at least those alive then): two graphs on the card show as 2.
    LONG nMostInstances[SIM_ROLE_COUNT];
};

// How SimCard_Register lays out the registration (bits are SIM_ROLE_BIT values).
struct SimCardLayout {
    DWORD dwOmitDevice;      // the category is registered, the device is not
    DWORD dwOmitCategory;    // neither the category nor the device
    DWORD dwDuplicateAfter;  // a second unit of the same friendly name, enumerated after the first
    DWORD dwDuplicateAhead;  // a second unit of the same friendly name, enumerated before the first
    DWORD dwBrokenAhead;     // an entry of the same name, enumerated first, whose class cannot be created
};

// Registration as DllRegisterServer does it, or in the given layout. Both
// remove any earlier registration first.
HRESULT SimCard_Register(const struct SimCardLayout *pLayout);
HRESULT SimCard_Unregister(void);

// Clears the record and every configured fault; reference counts stay.
void SimCard_Reset(void);
void SimCard_GetRecord(struct SimCardRecord *pRecord);

// Faults: steps to fail (SimStep bits) for a role's filters.
void SimCard_SetFailures(enum SimRole role, DWORD dwSteps);
// Pins left out of filters created from now on (bit n = the filter's pin n, in EnumPins order:
// tuner video out, audio out; TV audio in, out; crossbar video in, audio in, out; capture in,
// out; transform and VBI in, out; render in).
void SimCard_SetMissingPins(enum SimRole role, DWORD dwPinMask);
// The role's own interface is missing: IAMTVTuner, IAMTVAudio, IAMCrossbar, the
// capture pin's IKsPropertySet, or the render filter's IVbiDataSource.
void SimCard_SetMissingInterface(enum SimRole role, BOOL bMissing);
// The TV audio mode the TV audio filter reports from now on.
void SimCard_SetTvAudioMode(LONG lMode);

// VBI batches: the byte count GetDataSize reports for a waiting batch (1536
// normally), the lines (bit 0 = line 10) whose status says "failed", and
// whether a running render filter produces batches by itself at broadcast pace.
void SimCard_SetBatchSize(DWORD cbBatch);
void SimCard_SetFailedLines(DWORD dwLineMask);
void SimCard_SetPaced(BOOL bPaced);
// Queues nBatches batches on every live render filter and signals its event;
// returns how many render filters took them.
LONG SimCard_ProduceBatches(LONG nBatches);

#ifdef __cplusplus
}
#endif
