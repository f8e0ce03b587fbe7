#pragma once

#include "chart/viewrotationmode.h"

#include <navsdk/enums.h>

#include <QString>

// The texts the chart settings files store for the chart engine's
// enumerations. A value without a text of its own writes the first one; a
// text that matches nothing reads as the first value.
class NavEnums
{
public:
    static QString eChartPaletteToString(navsdk::EChartPalette palette);
    static navsdk::EChartPalette stringToEChartPalette(const QString &text);
    static QString eChartDensityToString(navsdk::EChartDensity density);
    static navsdk::EChartDensity stringToEChartDensity(const QString &text);
    static QString eChartSymbolToString(navsdk::EChartSymbol symbol);
    static navsdk::EChartSymbol stringToEChartSymbol(const QString &text);
    static QString eChartDetailsTypeToString(navsdk::EChartDetailsType type);
    static navsdk::EChartDetailsType stringToEChartDetailsType(const QString &text);
    static QString eMultiLayerModeToString(navsdk::EMultiLayerMode mode);
    static navsdk::EMultiLayerMode stringToEMultiLayerMode(const QString &text);
    static QString eSonarChartLiveStateToString(navsdk::ESonarChartLiveState state);
    static navsdk::ESonarChartLiveState stringToESonarChartLiveState(const QString &text);
    static QString eChartPhotoOverlayToString(navsdk::EChartPhotoOverlay overlay);
    static navsdk::EChartPhotoOverlay stringToEChartPhotoOverlay(const QString &text);
    // Unknown kinds read as "Generic".
    static QString eObjectTypeToString(navsdk::EObjectType type);
    static QString eDepthUnitToString(navsdk::EDepthUnit unit);
    static navsdk::EDepthUnit stringToEDepthUnit(const QString &text);
    // Language codes: "FR", "DE", "IT", "ES", "RU", "ZH"; any other is "EN".
    static QString eLanguageToString(navsdk::ELanguage language);
    static navsdk::ELanguage stringToELanguage(const QString &text);
    static QString viewRotationModeToString(ViewRotationMode mode);
    static ViewRotationMode stringToViewRotationMode(const QString &text);
};
