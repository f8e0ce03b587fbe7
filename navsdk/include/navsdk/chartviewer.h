#pragma once

#include "navsdk/chartobject.h"
#include "navsdk/chartsettings.h"
#include "navsdk/enums.h"
#include "navsdk/geo.h"
#include "navsdk/mapcontext.h"
#include "navsdk/navimage.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QThread;

namespace navsdk {

class CartridgeManager;

// The program's OpenGL ES 2 context, driven by the viewer's render thread.
class GraphicContext3D
{
public:
    virtual ~GraphicContext3D() = default;
    virtual bool MakeCurrent() = 0;
    virtual void DoneCurrent() = 0;
    virtual void Swap() = 0;
    // Moves the context to thread; called on the thread the context is in.
    virtual void SetRenderingThread(QThread *thread) = 0;
    virtual QThread *GetRenderingThread() const = 0;
    virtual bool IsContextMovable() const = 0;
};

// An icon with an optional label at a position, supplied by the program.
struct OemBillboard
{
    int layerType = 0; // with iconKey, names the image (GetOemBillboardImage)
    int iconKey = 0;
    GeographicPosition position;
    QString label; // drawn under the icon; empty for none
    int priority = 0; // higher ones are drawn last (on top)
};
using OemBillboardKey = std::pair<int, int>; // (layer type, icon key)

// A line the program asks the viewer to draw with the chart (GetDrawingObjects).
struct DrawingObject
{
    std::vector<GeographicPosition> points;
    uint32_t color = 0xff000000; // 0xAARRGGBB
    float width = 1.0f;
};

// A chart object found under a pixel by QuickInfo.
struct MapObject
{
    EObjectType type = eObjectGeneric;
    QString name;
    QString description;
    GeographicPosition position;
    double distance = 0.0; // pixels from the queried pixel
    // The object's details (ports, stations, photos, attributes); null for
    // soundings and for objects a cartridge gives no details of.
    std::shared_ptr<const ChartObject> object;
};

// Draws the charts of a cartridge manager on its own render thread through
// the program's GL context. The calls are made on the GUI thread; the
// callbacks come from the render thread, so a derived viewer calls
// StopViewer in its own destructor.
//
// Camera: a position, an altitude (the distance to the target projection,
// metres), a heading (degrees clockwise from north; the chart turns the other
// way) and a pitch (degrees: 270 looks straight down, 270 + t leans t toward
// the horizon, at most 80; other pitches look straight down). The altitude
// sets the scale: the view's height covers 2 * altitude * tan(22.5 deg)
// metres of ground at the centre. Unless ChartSettings3D::Show2DChart is on,
// the chart is drawn in perspective with the pitch's lean (MapContext), and
// the conversions follow it.
class ChartViewer
{
public:
    explicit ChartViewer(CartridgeManager *manager);
    virtual ~ChartViewer();
    ChartViewer(const ChartViewer &) = delete;
    ChartViewer &operator=(const ChartViewer &) = delete;

    bool InitContext(GraphicContext3D *context);
    // Starts the render thread. buffer (bufferSize bytes, owned by the
    // caller) holds the overlay image; without one, or when it is too small
    // for the view, the viewer allocates its own. size is the caller's
    // estimate of the memory the viewer may use for its tile cache.
    bool StartViewer(size_t size, void *buffer, size_t bufferSize);
    // Stops and joins the render thread. Unless keepCache is true the tile
    // textures are released.
    void StopViewer(bool keepCache);
    bool IsRunning() const;
    void Resize(int width, int height);

    // Camera.
    void SetPosition(const GeographicPosition &pos);
    void SetPosition(const GeographicPosition &pos, double altitude, double heading, double pitch);
    GeographicPosition GetPosition() const;
    void GetRotation(double &heading, double &pitch) const;
    double GetDistanceToTargetProjection() const;
    double GetResolution() const; // Mercator metres per pixel at the centre
    void GetCurrentExtent(GeographicRect &extent) const;
    // False for a pixel of the sky of a tilted view.
    bool ConvertPixelToMM(double x, double y, double &mmX, double &mmY) const;
    bool ConvertMMToPixel(double mmX, double mmY, double &x, double &y) const;
    MapContext GetMapContext() const;

    // Smooth motion until StopAnyCameraMovement (or another start).
    void StartMovingLeft();
    void StartMovingRight();
    void StartMovingUp();
    void StartMovingDown();
    void StartZoomingIn();
    void StartZoomingOut();
    void StopAnyCameraMovement();
    bool IsMoving() const;

    // Objects within radius pixels of (x, y), nearest first. False when none.
    bool QuickInfo(double x, double y, int radius, std::vector<MapObject> &objects) const;

    // Asks the program to draw the overlays again (RenderExternalLayerGroup,
    // GetOemBillboards) when extent meets the view or is empty. All groups
    // share one image of the whole view, so every group is asked again.
    void RefreshExternalLayerGroup(EExtLayerGroup group, const GeographicRect &extent);

    // A panel of the program covers rect of the view (empty: none). The depth
    // legend keeps clear of it (DepthLegendBox).
    void SetPanelArea(const QRect &rect);
    // Where the depth legend sits in a view of size: bottom left above the
    // program's status line, its scale shortened to fit under a panel over
    // that corner; empty where even the shortest scale does not fit.
    static QRect DepthLegendBox(const QSize &view, const QRect &panel);

    ChartSettings *GetChartSettings();
    CartridgeManager *GetCartridgeManager() const;

    // Frames drawn since the start; for tests and the demo's frame rate.
    unsigned long GetFrameCount() const;
    // Blocks until the render thread has nothing to do (no motion, no tile
    // to draw, nothing changed) or timeoutMs passed; true when idle.
    bool WaitForIdle(int timeoutMs) const;
    // Bytes of tile textures held now, and their bound.
    size_t GetTileCacheBytes() const;
    size_t GetTileCacheLimit() const;

    // The clock smooth motion runs on (milliseconds, monotonic). Tests set
    // their own before StartViewer.
    void SetClock(std::function<qint64()> clock);

protected:
    // Callbacks, made on the render thread.
    virtual void FrameEnd() { }
    // The frame just drawn holds every tile of the view and the camera
    // stands still: called before it is shown, its pixels still in the
    // context's drawing buffer (for screenshots of the finished chart).
    virtual void FrameComplete() { }
    // Draw the program's overlays of group into image (RGB565, the view's
    // size). The image comes filled with kOverlayTransparent, which stays
    // see-through; draw without antialiasing, as edges blended with it would
    // show. True when anything was drawn.
    virtual bool RenderExternalLayerGroup(EExtLayerGroup group, const MapContext &context,
                                          NavImage &image);
    virtual bool GetOemBillboards(const MapContext &context, std::vector<OemBillboard> &out);
    virtual NavImage GetOemBillboardImage(const OemBillboardKey &key);
    virtual void AnimationFinished() { }
    virtual void RegisterThread(const char *name) { (void)name; }
    virtual void UnregisterThread() { }
    virtual bool GetDrawingObjects(const MapContext &context, std::vector<DrawingObject> &out);
    // A radar picture under the overlays (same contract as the overlays).
    virtual bool RenderRadarLayer(const MapContext &context, NavImage &image);

public:
    // The RGB565 colour that marks see-through overlay pixels (magenta).
    static constexpr uint16_t kOverlayTransparent = 0xF81F;

private:
    class Private;
    friend class Private;
    std::unique_ptr<Private> d;
};

} // namespace navsdk
