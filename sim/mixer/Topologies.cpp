/*
 * Builds the ready-made worlds for the scripted mixer and finds them by name. Small makers put
 * controls into lines, lines into destinations and these into one device; CardWithLine joins them
 * into a card with speakers as destination 0 and wave-in as destination 1. Several variants start
 * from TypicalEnglishCard and change parts of it by position, so the order of destinations,
 * controls and list texts must stay as built here. TopologyByName returns a fresh world on each
 * successful lookup.
 */
#include "Topologies.h"

namespace simmixer {

// ライン入力, ﾗｲﾝ, Ｌｉｎｅ
const char kFullWidthLineIn[] = "\x83\x89\x83\x43\x83\x93\x93\xfc\x97\xcd";
const char kHalfWidthLine[] = "\xd7\xb2\xdd";
const char kFullWidthLine[] = "\x82\x6b\x82\x89\x82\x8e\x82\x85";

// Uniform means one value for the whole line, so a details request for it must pass cChannels 1.
Control Mute(DWORD dwId)
{
    Control control;
    control.dwType = MIXERCONTROL_CONTROLTYPE_MUTE;
    control.dwId = dwId;
    control.fdwControl = MIXERCONTROL_CONTROLF_UNIFORM;
    control.strName = "Mute";
    return control;
}

// Not uniform, so a details request may address the two channels of a line separately.
Control Volume(DWORD dwId)
{
    Control control;
    control.dwType = MIXERCONTROL_CONTROLTYPE_VOLUME;
    control.dwId = dwId;
    control.strName = "Volume";
    return control;
}

Control Mux(DWORD dwId, std::vector<std::string> items)
{
    Control control;
    control.dwType = MIXERCONTROL_CONTROLTYPE_MUX;
    control.dwId = dwId;
    control.fdwControl = MIXERCONTROL_CONTROLF_UNIFORM | MIXERCONTROL_CONTROLF_MULTIPLE;
    // Must be read before items is moved from below. Details requests for this control have to
    // pass exactly this number.
    control.cMultipleItems = static_cast<DWORD>(items.size());
    control.strName = "Recording Source";
    control.listTexts = std::move(items);
    return control;
}

namespace {

// The channel count stays at its default of 2, and neither failure flag is set.
Line MakeLine(const std::string &strName, DWORD dwType, std::vector<Control> controls)
{
    Line line;
    line.strName = strName;
    line.dwComponentType = dwType;
    line.controls = std::move(controls);
    return line;
}

Destination Speakers(std::vector<Line> sources)
{
    return {MakeLine("Volume Control", MIXERLINE_COMPONENTTYPE_DST_SPEAKERS,
                     {Volume(kSpeakersVolume), Mute(kSpeakersMute)}),
            std::move(sources)};
}

Destination WaveIn(DWORD dwMuxId, std::vector<std::string> items, std::vector<Line> sources)
{
    // The selector has to be control 0: TunerOnAux and UnreadableSelector reach it by that index.
    return {MakeLine("Recording Control", MIXERLINE_COMPONENTTYPE_DST_WAVEIN,
                     {Mux(dwMuxId, std::move(items)), Volume(kRecordVolume)}),
            std::move(sources)};
}

// A source under wave-in: a volume control only.
Line RecordSource(const std::string &strName, DWORD dwType, DWORD dwIndex)
{
    // The index is added to a base, so the sources of one destination get different control
    // identifiers.
    return MakeLine(strName, dwType, {Volume(kRecordSourceVolume + dwIndex)});
}

World OneMixer(std::vector<Destination> destinations)
{
    World world;
    world.waveOut = {true};
    Device device;
    device.strProduct = "Scripted Audio Mixer";
    device.destinations = std::move(destinations);
    world.mixers.push_back(std::move(device));
    return world;
}

std::vector<Line> SpeakerSources(const std::string &strLine, DWORD dwLineType)
{
    return {MakeLine(strLine, dwLineType, {Volume(kLineInVolume), Mute(kLineInMute)}),
            MakeLine("Aux", MIXERLINE_COMPONENTTYPE_SRC_AUXILIARY, {Volume(kAuxVolume), Mute(kAuxMute)}),
            MakeLine("CD Audio", MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC, {Volume(kCdVolume), Mute(kCdMute)}),
            MakeLine("Microphone", MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, {Volume(kMicVolume), Mute(kMicMute)})};
}

// The order differs from that of the speaker sources and from the selector's items: the line is
// source 0 there, source 2 here and item 1 in the selector. A program has to match lines by name
// or type, as an index from one list is wrong in another.
std::vector<Line> RecordSources(const std::string &strLine, DWORD dwLineType)
{
    return {RecordSource("Microphone", MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, 0),
            RecordSource("CD Audio", MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC, 1),
            RecordSource(strLine, dwLineType, 2),
            RecordSource("Aux", MIXERLINE_COMPONENTTYPE_SRC_AUXILIARY, 3)};
}

// The name goes to both sources and to the selector's item, so the three agree.
World CardWithLine(const std::string &strLine, DWORD dwLineType)
{
    return OneMixer({Speakers(SpeakerSources(strLine, dwLineType)),
                     WaveIn(kRecordMux, {"Aux", strLine, "CD Audio", "Microphone"},
                            RecordSources(strLine, dwLineType))});
}

} // namespace

World TypicalEnglishCard()
{
    return CardWithLine("Line In", MIXERLINE_COMPONENTTYPE_SRC_LINE);
}

World CardWithLineName(const std::string &strName)
{
    return CardWithLine(strName, MIXERLINE_COMPONENTTYPE_SRC_LINE);
}

World WaveInBeforeSpeakers()
{
    World world = TypicalEnglishCard();
    std::swap(world.mixers[0].destinations[0], world.mixers[0].destinations[1]);
    return world;
}

World TunerOnAux()
{
    // Without its line input, the typical card.
    World world = TypicalEnglishCard();
    // Renames the line under speakers and under wave-in; the type changes too, so a search for a
    // line-type source finds nothing.
    for (Destination &dest : world.mixers[0].destinations)
        for (Line &source : dest.sources)
            if (source.strName == "Line In") {
                source.strName = "Video";
                source.dwComponentType = MIXERLINE_COMPONENTTYPE_SRC_ANALOG;
            }
    // Destination 1 is wave-in, control 0 its selector and item 1 the line. Without this the
    // selector would still offer "Line In", which no source is called any more.
    world.mixers[0].destinations[1].line.controls[0].listTexts[1] = "Video";
    return world;
}

World TunerOnAnalog()
{
    return CardWithLine("Line Analog", MIXERLINE_COMPONENTTYPE_SRC_ANALOG);
}

World UnreadableSelector()
{
    World world = TypicalEnglishCard();
    // Only the item names fail; the selector is still listed, and its value can be read and set.
    world.mixers[0].destinations[1].line.controls[0].bListTextFails = true;
    return world;
}

World LineWithoutControls()
{
    // The same bare line is used under both destinations. Asking for all its controls is refused,
    // because the scripted mixer rejects that query for an empty list.
    Line lineIn = MakeLine("Line In", MIXERLINE_COMPONENTTYPE_SRC_LINE, {});
    return OneMixer(
        {Speakers({lineIn, MakeLine("CD Audio", MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC,
                                    {Volume(kCdVolume), Mute(kCdMute)})}),
         WaveIn(kRecordMux, {"Line In", "Aux"},
                {lineIn, RecordSource("Aux", MIXERLINE_COMPONENTTYPE_SRC_AUXILIARY, 1)})});
}

World TwoWaveIns()
{
    World world = TypicalEnglishCard();
    // Appended as destination 2, so the first two keep their line identifiers. Its selector has
    // its own identifier and lists the line as item 2 instead of 1.
    world.mixers[0].destinations.push_back(
        WaveIn(kSecondRecordMux, {"Microphone", "CD Audio", "Line In"},
               {RecordSource("Microphone", MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, 0),
                RecordSource("CD Audio", MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC, 1),
                RecordSource("Line In", MIXERLINE_COMPONENTTYPE_SRC_LINE, 2)}));
    return world;
}

bool TopologyByName(const std::string &strName, World *pWorld)
{
    struct Named {
        const char *pszName;
        World (*pfnMake)();
    };
    // The lambdas capture nothing, which lets them convert to the plain function pointer in Named.
    static const Named kTopologies[] = {
        {"TypicalEnglishCard", TypicalEnglishCard},
        {"FullWidthLineIn", [] { return CardWithLineName(kFullWidthLineIn); }},
        {"HalfWidthLine", [] { return CardWithLineName(kHalfWidthLine); }},
        {"FullWidthLine", [] { return CardWithLineName(kFullWidthLine); }},
        {"WaveInBeforeSpeakers", WaveInBeforeSpeakers},
        {"TunerOnAux", TunerOnAux},
        {"TunerOnAnalog", TunerOnAnalog},
        {"UnreadableSelector", UnreadableSelector},
        {"LineWithoutControls", LineWithoutControls},
        {"TwoWaveIns", TwoWaveIns},
    };
    // Names must match exactly, including case. For an unknown name *pWorld is left untouched, so
    // a caller that passes an empty world keeps it and has no devices.
    for (const Named &named : kTopologies) {
        if (strName == named.pszName) {
            *pWorld = named.pfnMake();
            return true;
        }
    }
    return false;
}

} // namespace simmixer
