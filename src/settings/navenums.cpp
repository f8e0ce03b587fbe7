/*
 * Translates the chart engine's enumerations, and the view rotation mode, to and from the texts
 * the settings files hold. Each enumeration has one table of value and text pairs, and each public
 * method is a single call of toText or fromText on its table. Both helpers scan the table in order
 * and fall back to its first pair. The first pair of each table is therefore the default for
 * unknown values and unmatched texts.
 */
#include "navenums.h"

#include <initializer_list>

using namespace navsdk;

namespace {
// The value is held as int so that one pair of helpers serves every enumeration; text points at a
// string literal.
struct Entry
{
    int value;
    const char *text;
};
using Table = std::initializer_list<Entry>;

// Linear scan. With duplicate values, the earlier text would win.
QString toText(Table table, int value)
{
    for (const Entry &entry : table) {
        if (entry.value == value)
            return QString::fromLatin1(entry.text);
    }
    // A value not in the table, such as one cast from an out-of-range number, writes the first
    // text: an unknown palette writes "DayPalette".
    return QString::fromLatin1(table.begin()->text);
}

// The whole text must match exactly and case-sensitively: "Medium" reads as eDensityMedium, while
// "medium" or " Medium" match nothing.
int fromText(Table table, const QString &text)
{
    for (const Entry &entry : table) {
        if (text == QLatin1String(entry.text))
            return entry.value;
    }
    // Any unmatched text gives the first value, so a cast back to the enumeration always yields
    // one of the table's values.
    return table.begin()->value;
}

// Reordering a table changes its fallback, and renaming a text makes older files read as the first
// value. Object types are only ever written, never read.
const Table objectTypes = { { eObjectGeneric, "Generic" },
                            { eObjectPort, "Port" },
                            { eObjectTide, "Tide" },
                            { eObjectCurrent, "Current" },
                            { eObjectPhoto, "Photo" } };
const Table palettes = { { ePaletteDay, "DayPalette" },
                         { ePaletteNight, "NightPalette" },
                         { ePaletteBright, "BrightPalette" } };
const Table densities = { { eDensityLow, "Low" },
                          { eDensityMedium, "Medium" },
                          { eDensityHigh, "High" },
                          { eDensityVeryHigh, "VeryHigh" } };
const Table symbols = { { eSymbolInternational, "International" }, { eSymbolUSA, "USA" } };
const Table detailsTypes
    = { { eDetailsStandard, "Standard" }, { eDetailsAll, "All" }, { eDetailsUser, "User" } };
const Table layerModes = { { eLayerLandOnly, "Land_Only" },
                           { eLayerSeaOnly, "Sea_Only" },
                           { eLayerLandAndShallow, "Land_and_Shallow" },
                           { eLayerLandAndSea, "Land_and_Sea" } };
const Table liveStates
    = { { eLiveOff, "Off" }, { eLiveRecord, "Record" }, { eLiveHistory, "History" } };
// Unlike the other tables, these texts are lower case, and a file must hold them exactly so to be
// read.
const Table photoOverlays = {
    { ePhotoOff, "off" }, { ePhotoLand, "land" }, { ePhotoWater, "water" }, { ePhotoAll, "all" }
};
const Table depthUnits
    = { { eDepthMeters, "Meters" }, { eDepthFeet, "Feet" }, { eDepthFathoms, "Fathoms" } };
const Table languages
    = { { eLanguageEnglish, "EN" }, { eLanguageFrench, "FR" },  { eLanguageGerman, "DE" },
        { eLanguageItalian, "IT" }, { eLanguageSpanish, "ES" }, { eLanguageRussian, "RU" },
        { eLanguageChinese, "ZH" } };
// NorthUp and TrackUp come from ViewRotationMode, not from navsdk, but use the same int-valued
// helpers.
const Table rotationModes = { { NorthUp, "North-Up" }, { TrackUp, "Track-Up" } };
} // namespace

QString NavEnums::eChartPaletteToString(EChartPalette palette)
{
    return toText(palettes, palette);
}

EChartPalette NavEnums::stringToEChartPalette(const QString &text)
{
    return EChartPalette(fromText(palettes, text));
}

QString NavEnums::eChartDensityToString(EChartDensity density)
{
    return toText(densities, density);
}

EChartDensity NavEnums::stringToEChartDensity(const QString &text)
{
    return EChartDensity(fromText(densities, text));
}

QString NavEnums::eChartSymbolToString(EChartSymbol symbol)
{
    return toText(symbols, symbol);
}

EChartSymbol NavEnums::stringToEChartSymbol(const QString &text)
{
    return EChartSymbol(fromText(symbols, text));
}

QString NavEnums::eChartDetailsTypeToString(EChartDetailsType type)
{
    return toText(detailsTypes, type);
}

EChartDetailsType NavEnums::stringToEChartDetailsType(const QString &text)
{
    return EChartDetailsType(fromText(detailsTypes, text));
}

QString NavEnums::eMultiLayerModeToString(EMultiLayerMode mode)
{
    return toText(layerModes, mode);
}

EMultiLayerMode NavEnums::stringToEMultiLayerMode(const QString &text)
{
    return EMultiLayerMode(fromText(layerModes, text));
}

QString NavEnums::eSonarChartLiveStateToString(ESonarChartLiveState state)
{
    return toText(liveStates, state);
}

ESonarChartLiveState NavEnums::stringToESonarChartLiveState(const QString &text)
{
    return ESonarChartLiveState(fromText(liveStates, text));
}

QString NavEnums::eChartPhotoOverlayToString(EChartPhotoOverlay overlay)
{
    return toText(photoOverlays, overlay);
}

EChartPhotoOverlay NavEnums::stringToEChartPhotoOverlay(const QString &text)
{
    return EChartPhotoOverlay(fromText(photoOverlays, text));
}

QString NavEnums::eObjectTypeToString(EObjectType type)
{
    return toText(objectTypes, type);
}

QString NavEnums::eDepthUnitToString(EDepthUnit unit)
{
    return toText(depthUnits, unit);
}

EDepthUnit NavEnums::stringToEDepthUnit(const QString &text)
{
    return EDepthUnit(fromText(depthUnits, text));
}

QString NavEnums::eLanguageToString(ELanguage language)
{
    return toText(languages, language);
}

ELanguage NavEnums::stringToELanguage(const QString &text)
{
    return ELanguage(fromText(languages, text));
}

QString NavEnums::viewRotationModeToString(ViewRotationMode mode)
{
    return toText(rotationModes, mode);
}

ViewRotationMode NavEnums::stringToViewRotationMode(const QString &text)
{
    return ViewRotationMode(fromText(rotationModes, text));
}
