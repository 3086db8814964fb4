// The mixer detection: which mixer line carries the tuner's sound, its mute
// switch, the recording selector and the selector's item for that line.
#pragma once
#include "MixerApi.h"

struct DetectionResult {
    char Mixer[256] = "";          // product name of the mixer device used
    DWORD LineIn = 0xFFFFFFFF;     // mute switch of the tuner line under speakers
    DWORD MUX = 0xFFFFFFFF;        // first control of wave-in, taken as the selector
    LONG MUXNum = -1;              // its item count
    LONG MUXSw = -1;               // the tuner line's item in it
    LONG gdwMUXSwBack = -1;        // the tuner line's source index under wave-in
    char LinePrefix[4] = "";       // first three bytes of the tuner line's name
};

// One per process; the numbers start at -1 and a run does not reset them.
extern DetectionResult g_DetectionResult;

// The mixer every detection talks to; the machine's unless a test says otherwise.
extern const MixerApi *g_pMixerApi;

// Status of the last run: 0 running or no line found, 1 success, 101 the
// mixer's capabilities cannot be read, 102 it cannot be opened.
extern DWORD g_dwRunStatus;

// One detection run: status values, the walk, and section "Tuner" of the
// driver INI file when a line was found.
void RunMixerDetection();

// 10..20 for source lines, 1..9 for destinations by component type, else 0.
int ClassifyLine(const MIXERLINEA &line);

// Looks at one source line; 1 when it is taken as the tuner line.
int ExamineLine(const MIXERLINEA &line, DWORD dwSource, const char *pszName);

// Fills MUX, MUXNum and MUXSw from every wave-in destination.
void FindSelectorItem();
