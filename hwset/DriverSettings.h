// The driver settings Kelpora shares with pexdrv: the status values under the
// driver settings key and section "Tuner" of the driver INI file.
#pragma once
#include <windows.h>

// Under HKEY_LOCAL_MACHINE. pexdrv reads DeviceINI through the form with a
// backslash at both ends; Kelpora reads it the same way.
extern const char kDriversKey[];
extern const char kDriversKeyForDeviceIni[];

// MixSet as a 4-byte value of any type; 1 when the key or value cannot be read.
DWORD ReadMixSet();

// Writes a REG_DWORD under the driver settings key; failures are ignored.
void WriteDriverDword(const char *pszName, DWORD dwValue);

// DeviceINI into a 64-byte buffer; empty when it cannot be read or does not fit.
void ReadDeviceIni(char (&szPath)[64]);

struct DetectionResult;

// The five keys of section "Tuner" in their written forms; nothing is written
// without a file name.
void WriteTunerSection(const DetectionResult &result, const char *pszIniPath);
