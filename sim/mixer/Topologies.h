// Sound cards as real machines present them, for the scripted mixer.
#pragma once
#include "ScriptedMixer.h"

namespace simmixer {

// Control identifiers used by the topologies below.
enum : DWORD {
    kSpeakersVolume = 0x01, kSpeakersMute = 0x02,
    kLineInVolume = 0x10, kLineInMute = 0x11,  // the line input under speakers
    kAuxVolume = 0x12, kAuxMute = 0x13,
    kCdVolume = 0x14, kCdMute = 0x15,
    kMicVolume = 0x16, kMicMute = 0x17,
    kRecordMux = 0x20, kRecordVolume = 0x21,   // first and second control of wave-in
    kSecondRecordMux = 0x40,                   // first control of a second wave-in
    kRecordSourceVolume = 0x30,                // + source index, under wave-in
};

Control Mute(DWORD dwId);
Control Volume(DWORD dwId);
// A recording selector: uniform, one item per text.
Control Mux(DWORD dwId, std::vector<std::string> items);

// Speakers then wave-in; under both Line In, Aux, CD Audio and Microphone.
// The wave-in sources run Microphone, CD Audio, Line In, Aux; its selector
// lists Aux, Line In, CD Audio, Microphone.
World TypicalEnglishCard();

// The typical card with the line input renamed (under both destinations and
// in the selector) to NAME, ANSI bytes.
World CardWithLineName(const std::string &strName);

// Line names in Shift-JIS: full-width "ライン入力", half-width "ﾗｲﾝ" and full-width "Ｌｉｎｅ".
extern const char kFullWidthLineIn[];
extern const char kHalfWidthLine[];
extern const char kFullWidthLine[];

// Wave-in first, speakers second.
World WaveInBeforeSpeakers();

// No line input; the tuner is on an auxiliary input ("Aux") or an analogue
// one ("Line Analog", of analogue type), which the line-class walk passes by.
World TunerOnAux();
World TunerOnAnalog();

// The typical card whose selector's list texts cannot be read.
World UnreadableSelector();

// Line In has no controls under either destination; Aux under wave-in has a
// volume control only.
World LineWithoutControls();

// The typical card with a second wave-in destination whose selector lists
// Microphone, CD Audio, Line In.
World TwoWaveIns();

// The topology of this name (the names are those of the functions above:
// "TypicalEnglishCard", ..., and "FullWidthLineIn", "HalfWidthLine",
// "FullWidthLine" for the Japanese cards); false when there is none.
bool TopologyByName(const std::string &strName, World *pWorld);

} // namespace simmixer
