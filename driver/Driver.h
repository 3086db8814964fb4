// pexdrv's internal records and the operations its parts share: the library
// lock, the open count, the tuner and capture contexts, settings, graph,
// mixer and line statistics.
#pragma once
#include <windows.h>
#include <strmif.h>

#include <atomic>
#include <functional>

#include "ComRef.h"
#include "MixerApi.h"
#include "VbiDataSource.h"
#include "VbiLines.h"
#include "pexdrv.h"

namespace pexdrv {

// Codes of the two interfaces.
enum : LONG {
    TN_OK = 0, TN_BAD_HANDLE = 3, TN_CHANNEL_FAILED = 7, TN_NOT_OFFERED = 9, TN_FAILED = 10,
    VBI_OK = 0, VBI_BAD_MASK = 4, VBI_NOT_OFFERED = 5, VBI_BAD_HANDLE = 7, VBI_FAILED = 8,
};

// The mixer line of the tuner's sound as section "Tuner" names it. The mixer
// operations take a copy, so that an open loading new settings beside them
// cannot change a bound between its check and its use.
struct MixerSettings {
    LONG nMixer;  // device index; -1: no mixer is in use
    LONG lLineIn, lLineInVol, lMux, lMuxNum, lMuxCh, lMuxSw, lLineCh, lLineSw, lLineItem;
};

struct TunerContext {
    PEXDRV_HANDLE hOwn;
    LONG lAudioMute;
    LONG lVideoMute;
    MixerSettings mixer;
    // What the first tuner open found, put back by the last close.
    LONG lSavedMute;
    LONG lVolumeAtOpen;
    LONG lSavedMuxItem;  // -1: nothing to put back
    LONG nMuxMixer;      // the device whose selector the open switched
    LONG lLastInputType;
};

enum { kNameCount = 25, kNameLength = 128 };

// Index of each "DirectShow" key in the names table.
enum NameIndex {
    TVTunerCat, TVTunerFil, TVTunerPin0, TVTunerPin1, TVAudioCat, TVAudioFil, TVAudioPin0,
    TVAudioPin1, CrossbarCat, CrossbarFil, CrossbarPin0, CrossbarPin1, CrossbarPin2, CaptureFil,
    CapturePin0, CapturePin1, TransformCat, TransformFil, TransformPin0, VBICat, VBIFil, VBIPin0,
    RenderCat, RenderFil, RenderPin0,
};
extern const char *const kNameKeys[kNameCount];

enum { kBatchSize = 1536 };

struct CaptureContext {
    LONG bGraphReady;
    PEXDRV_HANDLE hOwn;
    std::atomic<DWORD> dwScanMask;
    std::atomic<VbiDataCallback> pfnCallback;
    HANDLE hWake;
    HANDLE hWorker;
    DWORD dwWorkerId;
    HMODULE hWorkerModule;  // the worker's reference on the library
    std::atomic<LONG> bStop;
    DWORD cbExpected;
    CRITICAL_SECTION csData;
    bool bDataLock;
    VbiLineBlock *pBlock;
    BYTE *pRaw;
    ComRef<ICaptureGraphBuilder> pBuilder;  // holds the graph
    std::atomic<IVbiDataSource *> pSource;
    wchar_t names[kNameCount][kNameLength];
    // Set when the last close came from the callback: the worker frees the record itself.
    std::atomic<bool> bWorkerFrees;
};

// The capture's life (CaptureLife.cpp has the rules).
enum class CaptureState { None, Building, Open, Dying };
enum class Holder { Tuner, Vbi };

// Process-wide state.
struct LibraryState {
    CRITICAL_SECTION csLibrary;
    // The capture's state and counts: changed only by the open and close protocol.
    CaptureState state;
    LONG nOpenCount;   // both interfaces' opens not yet closed
    LONG nTunerOpens;  // of those, each interface's
    LONG nVbiOpens;
    TunerContext *pTuner;
    CaptureContext *pCapture;  // while building or open
    HANDLE hTool;
    DWORD dwToolPid;
    HMODULE hModule;
    const MixerApi *pMixer;     // WINMM's unless a test put another in place before Attach
    const char *pszToolFile;    // the hardware detection tool's file name
    PEXDRV_HANDLE hNextCapture;
    CaptureContext *pDying;  // while dying
    HANDLE hNoneDying;       // manual-reset, signalled unless a capture is dying
};
extern LibraryState g_lib;

// The maker's lines of both capability records.
extern const char kMaker[];
extern const char kCopyright[];
// Copies a text with its terminator and nothing after it.
void CopyText(char *pDest, const char *pszText);

class LibraryLock {
public:
    LibraryLock() { EnterCriticalSection(&g_lib.csLibrary); }
    ~LibraryLock() { LeaveCriticalSection(&g_lib.csLibrary); }
    LibraryLock(const LibraryLock &) = delete;
    LibraryLock &operator=(const LibraryLock &) = delete;
};

// Load and unload; bProcessExit: the process is ending and its other threads are gone.
void Attach(HMODULE hModule);
void Detach(bool bProcessExit);

// The open and close protocol, for Attach and Detach.
void InitCaptureLife();
void EndCaptureLife();
// An open of WHO: the capture is built if none is open (after a dying one is
// dismantled), then the open is counted and OPENED runs, all under the
// library lock. False when the capture cannot be built; nothing is counted.
bool AcquireCaptureContext(Holder who, const std::function<void(bool bFirstOfInterface)> &opened);
// A close of WHO with its handle: refused (false) when the handle is not
// accepted or WHO holds no open; otherwise CLOSING runs and the close is
// counted under the library lock, and the last close dismantles the
// capture. Call it without holding the library lock.
bool ReleaseCaptureContext(Holder who, PEXDRV_HANDLE hHolder,
                           const std::function<void(bool bLastOfInterface)> &closing);
bool ValidateTunerHandle(PEXDRV_HANDLE hTuner);
bool ValidateCaptureHandle(PEXDRV_HANDLE hVbi);

// The full path of this library; false when it does not fit.
bool LibraryFile(char (&szPath)[MAX_PATH]);
// The hardware detection tool's file: beside the library, else in the
// receiver's folder, the system folders or a folder of PATH (never the
// current folder); false when it is in none.
bool FindTool(char (&szPath)[MAX_PATH]);
// Starts the hardware detection tool, remembering only the last one.
void StartTool();

// Settings.
bool ReadDeviceIniPath(char (&szPath)[64]);
bool ReadDirectShowName(const char *pszKey, wchar_t (&szName)[kNameLength]);
LONG ReadTunerInt(const char *pszIni, const char *pszKey, LONG lDefault);
void WriteVbiStatus(DWORD dwValue);

// Graph. A failed HRESULT of building, teardown or a state change leaves a
// line for a debugger (OutputDebugStringA) naming the step; nothing else changes.
bool BuildGraph(CaptureContext *pContext);
void TearDownGraph(CaptureContext *pContext);
// The interface of the capture path, or null; the caller releases it. Under the library lock.
void *FindCaptureInterface(REFIID riid);
enum class GraphAction { Run, Pause, Stop };
HRESULT ControlGraph(ICaptureGraphBuilder *pBuilder, GraphAction action);

// Worker.
// StartWorker creates the wake-up event and the thread; StopWorker ends the
// thread and leaves the event to FreeContext, after the graph is gone.
bool StartWorker(CaptureContext *pContext);
void StopWorker(CaptureContext *pContext);
// The end of a worker whose context was closed from its own callback.
void FreeWorkerOwnedContext(CaptureContext *pContext);

// Mixer routing. The first tuner open loads the settings and saves the
// line's state; the last tuner close puts it back. Both under the library lock.
void LoadMixerSettings();
void RestoreMixer();
// A copy of the settings in use, taken under the library lock.
MixerSettings MixerInUse();
bool SetLineMute(const MixerSettings &mixer, LONG lValue);
LONG SelectMuxItem(const MixerSettings &mixer, LONG lItem);
LONG ReadLineVolume(const MixerSettings &mixer);

// Line statistics, process-wide: they outlive every capture context.
extern LineStats g_stats;

} // namespace pexdrv
