#pragma once

// The chart engine's public enumerations. Their numeric values are stable:
// settings files and callers store them.
namespace navsdk {

enum EChartPalette : int { ePaletteDay = 0, ePaletteNight = 1, ePaletteBright = 2 };

enum EChartDensity : int {
    eDensityLow = 0,
    eDensityMedium = 1,
    eDensityHigh = 2,
    eDensityVeryHigh = 3
};

enum EChartSymbol : int { eSymbolInternational = 0, eSymbolUSA = 1 };

enum EChartDetailsType : int { eDetailsStandard = 0, eDetailsAll = 1, eDetailsUser = 2 };

enum EMultiLayerMode : int {
    eLayerLandOnly = 0,
    eLayerSeaOnly = 1,
    eLayerLandAndShallow = 2,
    eLayerLandAndSea = 3
};

enum ESonarChartLiveState : int { eLiveOff = 0, eLiveRecord = 1, eLiveHistory = 2 };

enum EChartPhotoOverlay : int { ePhotoOff = 0, ePhotoLand = 1, ePhotoWater = 2, ePhotoAll = 3 };

enum EDepthUnit : int { eDepthMeters = 0, eDepthFeet = 1, eDepthFathoms = 2 };

enum ESpeedUnit : int { eSpeedKnots = 0, eSpeedMph = 1, eSpeedKmh = 2 };

enum ELanguage : int {
    eLanguageEnglish = 0,
    eLanguageFrench = 4,
    eLanguageGerman = 5,
    eLanguageItalian = 6,
    eLanguageSpanish = 9,
    eLanguageRussian = 11,
    eLanguageChinese = 12
};

enum EObjectType : int {
    eObjectPort = 0,
    eObjectTide = 1,
    eObjectCurrent = 2,
    eObjectPhoto = 3,
    eObjectGeneric = 4
};

// Overlay groups the viewer asks the application to draw; the application's
// map layers all live in group 2.
enum EExtLayerGroup : int {
    eExtLayerGroupBelowChart = 0,
    eExtLayerGroupAboveChart = 1,
    eExtLayerGroupOverlay = 2
};

} // namespace navsdk
