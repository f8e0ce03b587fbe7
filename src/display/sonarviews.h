#pragma once

#include "sonarview.h"

#include <memory>

class Background;
class Chart;
class Flasher;
class FrameRateNumber;
class PingBufferQueue;
class PingBufferTexture;
class VerticalFlasher;

// The values the sonar picture follows, gathered once per frame from the
// settings and the sonar process.
struct SonarFrameValues
{
    float transducerOffsetMeters = 0.0f;
    float waterDepthMeters = 0.0f; // below the transducer; 0 when no bottom
    int paletteId = 2;
    int backgroundColorId = 2;
    bool iceBoost = false;
    float viewRange = 12.192f;
    float zoomViewDepth = 6.096f;
    float zoomViewRange = 6.096f;
    bool zoomViewsEnabled = false; // the zoom chart or zoom bar flasher is on
    int lengthUnits = 0;
    int language = 0;
    float waterTemperature = 10.0f;
    bool waterTemperatureValid = false;
    int temperatureUnits = 0;
    bool waterTemperatureVisible = false;

    // Whether a frame drawn with these values would look the same.
    bool operator==(const SonarFrameValues &other) const;
    bool operator!=(const SonarFrameValues &other) const { return !(*this == other); }
};

// The container of the sonar picture: backdrop, charts, flashers and the
// frame-rate counter, all fed from one ping buffer texture.
class SonarViews : public SonarView
{
public:
    static constexpr int flasherSlices = 480;

    SonarViews(QWindow *window, GLView *parent);
    ~SonarViews() override;

    Background *background() const { return m_background; }
    Chart *mainChart() const { return m_mainChart; }
    Chart *zoomChart() const { return m_zoomChart; }
    VerticalFlasher *mainVerticalFlasher() const { return m_mainVerticalFlasher; }
    VerticalFlasher *zoomVerticalFlasher() const { return m_zoomVerticalFlasher; }
    Flasher *mainFlasher() const { return m_mainFlasher; }
    FrameRateNumber *frameRateNumber() const { return m_frameRateNumber; }
    PingBufferTexture *pingTexture() const { return m_pingTexture.get(); }

    // The ring the texture reads; the sonar process's ring unless set
    // before initializeGL.
    void setPingBufferQueue(PingBufferQueue *queue) { m_queue = queue; }
    void initializeGL() override;
    void initializeViews();
    // Once per frame before drawing: pulls the current values into the
    // views and takes in the newest ping. Auto range and zoom take one step
    // per panel period since the previous frame, as if each had been drawn.
    void updateViewParams(unsigned periods = 1);
    void applyViewParams(const SonarFrameValues &values);
    // The display depth: water depth plus transducer offset; 0 without a bottom.
    static float displayDepth(const SonarFrameValues &values);
    // How far the sonar must ping: the view range, or the bottom of the zoom
    // window when that lies deeper and a zoom view is on.
    static float desiredRangeMeters(const SonarFrameValues &values);
    bool waterTemperatureValid() const { return m_waterTemperatureValid; }
    SonarFrameValues currentValues() const;

private:
    std::unique_ptr<PingBufferTexture> m_pingTexture;
    Background *m_background;
    Chart *m_mainChart;
    Chart *m_zoomChart;
    VerticalFlasher *m_mainVerticalFlasher;
    VerticalFlasher *m_zoomVerticalFlasher;
    Flasher *m_mainFlasher;
    FrameRateNumber *m_frameRateNumber;
    PingBufferQueue *m_queue = nullptr;
    bool m_waterTemperatureValid = false;
};
