/* pexdrv.dll: the tuner and VBI capture interfaces for receiver applications.
 *
 * Every function returns 0 on success. Tuner failures: 3 bad handle, 7 channel
 * refused or failed, 9 not offered, 10 failed. VBI failures: 4 bit 0 in the
 * scan-line mask, 5 not offered, 7 bad handle or no capture, 8 failed.
 *
 * The library exports each function only under its stdcall-decorated name
 * ("_TNDRV_Open@12", ...); an import library or GetProcAddress with that name
 * finds it. Callers must have initialised COM on every calling thread. */
#ifndef PEXDRV_H
#define PEXDRV_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef UINT_PTR PEXDRV_HANDLE;

#pragma pack(push, 4)

/* Filled by TNDRV_GetCaps. */
typedef struct TunerCaps {
    DWORD dwInterfaceId;     /* 0x34087 */
    WORD wMajor;             /* 1 */
    WORD wMinor;             /* 0 */
    char szMaker[128];
    char szDriverName[128];  /* "ZEB VBI Tuner Driver" */
    char szVersion[128];     /* "2.0" */
    char szCopyright[128];
    char szReserved[32];     /* empty */
    char szProduct[32];      /* "Quorlin/VBI Tuner Driver" (25 bytes written) */
} TunerCaps;

/* One received line of a video field. */
typedef struct VbiLineRecord {
    DWORD dwLine;        /* 10 to 21 */
    DWORD dwError;       /* 1 when the line failed (status 16 or more) */
    WORD wHeader;
    WORD wReserved;      /* not written */
    DWORD dwStatus;      /* 0 to 15 received, 16 or more failed */
    BYTE abData[22];
    WORD wTrailer;
} VbiLineRecord;

/* The lines of one video field that the scan-line mask selects, ascending. */
typedef struct VbiLineBlock {
    DWORD dwCount;       /* 0 to 12 */
    VbiLineRecord records[12];
} VbiLineBlock;

/* Reception statistics of one line over the last 1200 fields. */
typedef struct VbiDiagRecord {
    DWORD dwLine;
    DWORD dwReceived;    /* fields in which the line arrived */
    DWORD dwSlots;       /* fields counted (1200 once full) */
    DWORD dwStatusSum;
} VbiDiagRecord;

/* Filled by VBIDRV_GetCaps. */
typedef struct VbiCaps {
    DWORD dwVersion;         /* 2 */
    DWORD dwLineMask;        /* 0x1FFE00: lines 10 to 21 */
    DWORD dwLineCount;       /* 12 */
    DWORD dwValue11;         /* 11 */
    char szMaker[128];
    char szDriverName[128];  /* "ZEB Quorlin/VBI Capture Driver" */
    char szVersion[32];      /* "2.0" */
    char szCopyright[128];
    DWORD adwReserved[5];
} VbiCaps;

#pragma pack(pop)

/* The records hold no pointers: the same sizes in 32-bit and 64-bit builds.
 * Checked in a form every C and C++ compiler takes: an array type whose size
 * is negative, a compile error, when a record has the wrong size. */
#define PEXDRV_CHECK_SIZE(record, size) typedef char pexdrv_size_of_##record[sizeof(record) == (size) ? 1 : -1]
PEXDRV_CHECK_SIZE(TunerCaps, 584);
PEXDRV_CHECK_SIZE(VbiLineBlock, 484);
PEXDRV_CHECK_SIZE(VbiLineRecord, 40);
PEXDRV_CHECK_SIZE(VbiDiagRecord, 16);
PEXDRV_CHECK_SIZE(VbiCaps, 452);
#undef PEXDRV_CHECK_SIZE

/* Called on the library's worker thread once per video field, kind 1; the
 * block is valid during the call only. The callback may call the library,
 * VBIDRV_Close included; it must not wait for another thread that closes
 * the last holder, because that close waits for the callback to return. */
typedef void(WINAPI *VbiDataCallback)(PEXDRV_HANDLE hVbi, DWORD dwKind, VbiLineBlock *pBlock);

/* Channel codes of TNDRV_SetChannel: kind in the high 16 bits, number in the low. */
#define TNDRV_CHANNEL_TERRESTRIAL(n) ((DWORD)(n) & 0xFFFF)          /* 1 to 62 */
#define TNDRV_CHANNEL_CABLE(n) ((3UL << 16) | ((DWORD)(n) & 0xFFFF)) /* 13 to 38 */
#define TNDRV_CHANNEL_EXTERNAL (4UL << 16)

/* Tuner interface. */
LONG WINAPI TNDRV_Open(DWORD_PTR dwReserved1, PEXDRV_HANDLE *phTuner, DWORD_PTR dwReserved2);
LONG WINAPI TNDRV_Close(PEXDRV_HANDLE hTuner);
LONG WINAPI TNDRV_GetCaps(PEXDRV_HANDLE hTuner, TunerCaps *pCaps, DWORD_PTR dwReserved);
LONG WINAPI TNDRV_SetChannel(PEXDRV_HANDLE hTuner, DWORD dwChannel, DWORD_PTR dwReserved);
LONG WINAPI TNDRV_GetChannel(PEXDRV_HANDLE hTuner, LONG *plChannel);
LONG WINAPI TNDRV_SetMute(PEXDRV_HANDLE hTuner, LONG lKind);
LONG WINAPI TNDRV_GetMute(PEXDRV_HANDLE hTuner, LONG *plState);
LONG WINAPI TNDRV_SetOutputVoiceMode(PEXDRV_HANDLE hTuner, DWORD dwMode);
LONG WINAPI TNDRV_GetOutputVoiceMode(PEXDRV_HANDLE hTuner, DWORD *pdwMode);
LONG WINAPI TNDRV_GetInputVoiceMode(PEXDRV_HANDLE hTuner, DWORD *pdwMode);
LONG WINAPI TNDRV_SetVideoMute(PEXDRV_HANDLE hTuner, LONG lFlag);
LONG WINAPI TNDRV_GetVideoMute(PEXDRV_HANDLE hTuner, LONG *plFlag);
/* Not offered: 9 with a valid handle. */
LONG WINAPI TNDRV_SetVolume(PEXDRV_HANDLE hTuner, DWORD_PTR dwUnused);
LONG WINAPI TNDRV_GetVolume(PEXDRV_HANDLE hTuner, DWORD_PTR dwUnused);
LONG WINAPI TNDRV_SetPreset(PEXDRV_HANDLE hTuner, DWORD_PTR dwUnused);
LONG WINAPI TNDRV_GetPreset(PEXDRV_HANDLE hTuner, DWORD_PTR dwUnused);
LONG WINAPI TNDRV_SetNumOfPreset(PEXDRV_HANDLE hTuner, DWORD_PTR dwUnused);
LONG WINAPI TNDRV_GetNumOfPreset(PEXDRV_HANDLE hTuner, DWORD_PTR dwUnused);
LONG WINAPI TNDRV_GetSignalStatus(PEXDRV_HANDLE hTuner, DWORD_PTR dwUnused);
LONG WINAPI TNDRV_NextPreset(PEXDRV_HANDLE hTuner);
LONG WINAPI TNDRV_PrevPreset(PEXDRV_HANDLE hTuner);
LONG WINAPI TNDRV_SetChannelOfPreset(PEXDRV_HANDLE hTuner, DWORD_PTR dwUnused1, DWORD_PTR dwUnused2);
LONG WINAPI TNDRV_GetChannelOfPreset(PEXDRV_HANDLE hTuner, DWORD_PTR dwUnused1, DWORD_PTR dwUnused2);

/* VBI capture interface. */
LONG WINAPI VBIDRV_Open(DWORD_PTR dwReserved, PEXDRV_HANDLE *phVbi, VbiDataCallback pfnCallback);
LONG WINAPI VBIDRV_Close(PEXDRV_HANDLE hVbi);
LONG WINAPI VBIDRV_SetScanLines(PEXDRV_HANDLE hVbi, DWORD dwMask);
LONG WINAPI VBIDRV_Suspend(PEXDRV_HANDLE hVbi);
LONG WINAPI VBIDRV_Resume(PEXDRV_HANDLE hVbi);
LONG WINAPI VBIDRV_GetCaps(PEXDRV_HANDLE hVbi, VbiCaps *pCaps, DWORD_PTR dwReserved);
LONG WINAPI VBIDRV_Calibrate(PEXDRV_HANDLE hVbi);
LONG WINAPI VBIDRV_GetCalibrateParamSize(PEXDRV_HANDLE hVbi, DWORD_PTR dwUnused);
LONG WINAPI VBIDRV_GetCalibrateParam(PEXDRV_HANDLE hVbi, DWORD_PTR dwUnused1, DWORD_PTR dwUnused2);
LONG WINAPI VBIDRV_SetCalibrateParam(PEXDRV_HANDLE hVbi, DWORD_PTR dwUnused1, DWORD_PTR dwUnused2);
LONG WINAPI VBIDRV_GetDiagInfo(PEXDRV_HANDLE hVbi, VbiDiagRecord *pRecords, DWORD dwStride);
LONG WINAPI VBIDRV_ClearDiagInfo(PEXDRV_HANDLE hVbi);
LONG WINAPI VBIDRV_NotifyFilterGraphClosed(PEXDRV_HANDLE hVbi);

#ifdef __cplusplus
}
#endif

#endif
