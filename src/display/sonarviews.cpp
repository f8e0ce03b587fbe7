/*
 * Roots the sonar picture's node tree: it builds the background, the charts, the flashers and the
 * frame-rate number, and owns the ping texture it hands to all of them. currentValues takes a
 * snapshot of everything the picture depends on, from the user settings, the sonar system, auto
 * range and zoom, and the water-temperature reading. The window compares these snapshots to decide
 * when to draw. On each frame, updateViewParams steps auto range and zoom, tells the sonar how
 * deep to range, and applyViewParams pushes the values into the texture and the tree.
 */
#include "sonarviews.h"

#include "autorange.h"
#include "autozoom.h"
#include "background.h"
#include "chart.h"
#include "depthnumber.h"
#include "flasher.h"
#include "frameratenumber.h"
#include "hardware/adc.h"
#include "pingbuffertexture.h"
#include "plot.h"
#include "rangescale.h"
#include "settings/usersettings.h"
#include "sonar/sonarprocess.h"
#include "verticalflasher.h"

#include <algorithm>

#include <QFont>

bool SonarFrameValues::operator==(const SonarFrameValues &o) const
{
    // Floats are compared exactly, so any change in a reading, however small, counts as a new
    // picture.
    return transducerOffsetMeters == o.transducerOffsetMeters
        && waterDepthMeters == o.waterDepthMeters && paletteId == o.paletteId
        && backgroundColorId == o.backgroundColorId && iceBoost == o.iceBoost
        && viewRange == o.viewRange && zoomViewDepth == o.zoomViewDepth
        && zoomViewRange == o.zoomViewRange && zoomViewsEnabled == o.zoomViewsEnabled
        && lengthUnits == o.lengthUnits && language == o.language
        && waterTemperature == o.waterTemperature
        && waterTemperatureValid == o.waterTemperatureValid
        && temperatureUnits == o.temperatureUnits
        && waterTemperatureVisible == o.waterTemperatureVisible;
}

SonarViews::SonarViews(QWindow *window, GLView *parent)
    : SonarView(window, parent)
    , m_pingTexture(new PingBufferTexture(QSize(800, 1536)))
    , m_background(new Background(window, this))
    , m_mainChart(new Chart(window, this))
    , m_zoomChart(new Chart(window, this))
    , m_mainVerticalFlasher(new VerticalFlasher(window, this, false))
    , m_zoomVerticalFlasher(new VerticalFlasher(window, this, true))
    , m_mainFlasher(new Flasher(window, this, flasherSlices))
    , m_frameRateNumber(new FrameRateNumber(window, this))
{
    addChild(m_background);
    addChild(m_mainChart);
    addChild(m_zoomChart);
    addChild(m_mainVerticalFlasher);
    addChild(m_zoomVerticalFlasher);
    addChild(m_mainFlasher);
    addChild(m_frameRateNumber);
    setNodeVisible(false);
    // Handing the texture to this root passes it on to every sonar view in the tree.
    setPingBufferTexture(m_pingTexture.get());
}

SonarViews::~SonarViews() = default;

SonarFrameValues SonarViews::currentValues() const
{
    const UserSettings &settings = _userSettings;
    SonarFrameValues values;
    // Centimetres to metres: 45 cm gives 0.45 m.
    values.transducerOffsetMeters = settings.transducerDepthOffsetCentimeters() * 0.01f;
    values.waterDepthMeters = _sonarSystem.measuredWaterDepth();
    values.paletteId = settings.echoColorIndex();
    values.backgroundColorId = settings.backgroundColorIndex();
    // Ice boost is on only for gain mode 0.
    values.iceBoost = settings.gainMode() == 0;
    values.viewRange = _autoRange.viewRange();
    values.zoomViewDepth = _autoZoom.depth();
    values.zoomViewRange = _autoZoom.range();
    // The zoom windows count as in use when either zoom view is shown.
    values.zoomViewsEnabled = settings.verticalFlasherZoomVisible() || settings.chartZoomVisible();
    values.lengthUnits = settings.lengthUnits();
    values.language = settings.language();
    values.waterTemperature = _adc.getWaterTemperature(values.waterTemperatureValid);
    values.temperatureUnits = settings.temperatureUnits();
    values.waterTemperatureVisible = settings.waterTemperatureVisible();
    return values;
}

void SonarViews::initializeGL()
{
    m_pingTexture->setShaderProgram(shaderProgram());
    // A queue set on this object takes precedence over the sonar system's.
    m_pingTexture->setPingBufferQueue(m_queue ? m_queue : _sonarSystem.pingBufferQueue());
    m_pingTexture->initializeGL();
    initializeViews();
    SonarView::initializeGL();
}

void SonarViews::initializeViews()
{
    // These are starting places; applyLayout later replaces those of every child except the
    // frame-rate number.
    const QFont scaleFont(QStringLiteral("Arial"), 16);
    m_background->setBackColor(Qt::blue);
    m_background->setSize(QSizeF(0.5, 1.0));
    m_background->setLocation(QPointF(-0.5, 0));

    m_mainChart->setIsZoom(false);
    m_mainChart->setSize(QSizeF(0.2, 1.0));
    m_mainChart->setLocation(QPointF(-0.8, 0));
    m_mainChart->rangeScale()->setFont(scaleFont);

    m_zoomChart->setIsZoom(true);
    m_zoomChart->depthNumber()->setVisible(false);
    m_zoomChart->setIsScaleOnRight(false);
    m_zoomChart->setSize(QSizeF(0.5, 1.0));
    m_zoomChart->setLocation(QPointF(0.5, 0));
    m_zoomChart->rangeScale()->setFont(scaleFont);
    m_zoomChart->setVisible(false);

    m_mainVerticalFlasher->setSize(QSizeF(0.1375, 1.0));
    m_mainVerticalFlasher->setLocation(QPointF(-0.43, 0.001041667));
    m_zoomVerticalFlasher->setIsZoom(true);
    m_zoomVerticalFlasher->setSize(QSizeF(0.1375, 1.0));
    m_zoomVerticalFlasher->setLocation(QPointF(0.85, 0.001041667));

    m_mainFlasher->setLocation(QPointF(0.21, 0.16));
    m_mainFlasher->setIsBig(false);

    m_frameRateNumber->setSize(QSizeF(0.1875, 0.0625));
    m_frameRateNumber->setLocation(QPointF(-0.4, 0.875));
    m_frameRateNumber->setVisible(false);
}

float SonarViews::displayDepth(const SonarFrameValues &values)
{
    // No bottom stays no bottom: the offset alone is not a depth.
    if (!SonarProcess::isDepthKnown(values.waterDepthMeters))
        return 0.0f;
    // An offset of 0.45 m plus a measured 3.2 m shows 3.65 m.
    return values.transducerOffsetMeters + values.waterDepthMeters;
}

float SonarViews::desiredRangeMeters(const SonarFrameValues &values)
{
    // With both zoom views hidden, only the main range counts; otherwise the deeper end wins, so a
    // range of 12.192 with a zoom at 10 plus 6 asks for 16.
    if (!values.zoomViewsEnabled)
        return values.viewRange;
    return std::max(values.viewRange, values.zoomViewDepth + values.zoomViewRange);
}

void SonarViews::updateViewParams(unsigned periods)
{
    SonarFrameValues values = currentValues();
    const float depth = displayDepth(values);
    // Every stepped period sees the same depth, the one read at the start of the frame.
    for (unsigned i = 0; i < periods; ++i) {
        _autoRange.update(depth);
        _autoZoom.update(depth);
    }
    // Auto range and zoom may have moved the window.
    values.viewRange = _autoRange.viewRange();
    values.zoomViewDepth = _autoZoom.depth();
    values.zoomViewRange = _autoZoom.range();
    // The sonar is asked for the range the coming pings must cover, after auto range and zoom have
    // moved.
    _sonarSystem.setDesiredRangeMeters(desiredRangeMeters(values));
    applyViewParams(values);
}

void SonarViews::applyViewParams(const SonarFrameValues &values)
{
    // The texture takes its settings and refreshes before the node tree is updated.
    PingBufferTexture *texture = m_pingTexture.get();
    texture->setTransducerOffset(values.transducerOffsetMeters);
    texture->setPaletteId(values.paletteId);
    texture->setBackgroundColorId(values.backgroundColorId);
    texture->setIceBoost(values.iceBoost ? 1 : 0);
    texture->updateTexture();

    // The display depth is used again, so a missing bottom reaches the tree as 0.
    setWaterDepth(displayDepth(values));
    setViewRange(values.viewRange);
    setZoomViewDepth(values.zoomViewDepth);
    setZoomViewRange(values.zoomViewRange);
    setLengthUnits(values.lengthUnits);
    setLanguage(values.language);
    setBackgroundColorId(values.backgroundColorId);

    // The temperature is shown only when the setting asks for it and the reading is valid.
    m_waterTemperatureValid = values.waterTemperatureValid;
    setWaterTemperature(values.waterTemperature);
    setWaterTemperatureUnits(values.temperatureUnits);
    setWaterTemperatureVisible(values.waterTemperatureVisible && m_waterTemperatureValid);
}
