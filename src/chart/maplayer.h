#pragma once

#include "layerview.h"

#include <navsdk/chartviewer.h>

#include <QColor>
#include <QImage>
#include <QObject>
#include <QString>

#include <atomic>
#include <vector>

class QPainter;

// An overlay of the chart: lines drawn into the engine's overlay image, or
// billboards (icons with labels). The engine calls the virtual operations on
// its render thread, through the layer manager; a layer locks its own data.
// Everything else runs on the GUI thread.
class MapLayer : public QObject
{
    Q_OBJECT
public:
    enum LayerType { NoLayer = 0, RouteLayer = 2, RadarLayer = 3, WaypointLayer = 5, HoleLayer = 6 };

    MapLayer(LayerType type, const QString &name);

    navsdk::EExtLayerGroup layerGroup() const { return navsdk::eExtLayerGroupOverlay; }
    LayerType layerType() const { return m_type; }
    QString name() const { return m_name; }
    navsdk::ChartViewer *viewer() const { return m_viewer; }
    void setViewer(navsdk::ChartViewer *viewer) { m_viewer = viewer; }
    bool isEnabled() const { return m_enabled; }

    // True when anything was drawn.
    virtual bool Render(const navsdk::MapContext &context, QPainter &painter);
    virtual QImage GetBillboardImage(int key);
    virtual std::vector<navsdk::OemBillboard>
    GetBillboardObjects(const navsdk::MapContext &context);
    // The viewer started or stopped; refreshes are asked for only while it runs.
    virtual void OnStateChanged(bool isRunning);

    // The Mercator box holding the whole view, turned or not; empty unless
    // the viewer runs.
    navsdk::GeographicRect getFullMapExtents() const;

    // The layer view of an engine frame.
    static LayerView layerView(const navsdk::MapContext &context);
    // A colour to draw into the engine's overlay image: magenta, which the
    // engine keeps see-through, comes out one step greener.
    static QColor overlayColor(QRgb rgb);

signals:
    // The layer asked the chart to redraw it over the whole view.
    void signalUpdateView();

public slots:
    void setEnabled(bool enabled) { m_enabled = enabled; }

protected:
    bool isViewerRunning() const { return m_viewerRunning; }
    // Redraws the layer over the whole view while the viewer runs.
    void fullMapUpdate();
    // Redraws the layer over area (1e-7 degrees) while the viewer runs.
    void refreshArea(const GeoRect &area);

private:
    const LayerType m_type;
    const QString m_name;
    navsdk::ChartViewer *m_viewer = nullptr;
    std::atomic<bool> m_enabled { false };
    std::atomic<bool> m_viewerRunning { false };
};
