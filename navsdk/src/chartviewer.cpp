#include "navsdk/chartviewer.h"

#include "camera.h"
#include "chartdata.h"
#include "holesurface.h"
#include "objectsymbol.h"
#include "reliefmesh.h"
#include "tilerasterizer.h"

#include "navsdk/cartridgemanager.h"
#include "navsdk/converter.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QMatrix4x4>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QPainter>
#include <QPainterPath>
#include <QThread>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace navsdk {

namespace {

// Positions are screen pixels, or on the ground (pixels of the centre's
// scale east and north of it) seen through the camera.
const char kVertexShader[] = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
uniform mat4 u_matrix;
varying vec2 v_uv;
void main()
{
    v_uv = a_uv;
    gl_Position = u_matrix * vec4(a_pos, 0.0, 1.0);
}
)";

// One program for everything: tiles, overlays, icons and labels (textured)
// and lines (a white texel times the colour). Keyed overlays drop magenta.
const char kFragmentShader[] = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D u_tex;
uniform vec4 u_color;
uniform float u_keyed;
varying vec2 v_uv;
void main()
{
    vec4 c = texture2D(u_tex, v_uv);
    if (u_keyed > 0.5 && c.r > 0.97 && c.g < 0.03 && c.b > 0.97)
        discard;
    gl_FragColor = c * u_color;
}
)";

// The bottom in relief: a tile's picture over its mesh, shaded.
const char kReliefVertexShader[] = R"(
attribute vec4 a_vertex; // across the tile (x, y), height, shade
uniform mat4 u_matrix;
varying vec2 v_uv;
varying float v_shade;
void main()
{
    v_uv = a_vertex.xy;
    v_shade = a_vertex.w;
    gl_Position = u_matrix * vec4(a_vertex.xyz, 1.0);
}
)";

const char kReliefFragmentShader[] = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D u_tex;
varying vec2 v_uv;
varying float v_shade;
void main()
{
    vec4 c = texture2D(u_tex, v_uv);
    gl_FragColor = vec4(c.rgb * v_shade, c.a);
}
)";

constexpr int kTileBytes = kTilePixels * kTilePixels * 2;
constexpr int kMinCachedTiles = 64;
constexpr int kFrameIntervalMs = 16; // while moving, at most about 60 frames a second
constexpr size_t kMaxIconTextures = 256;
constexpr size_t kMaxLabelTextures = 256;
constexpr double kBoatHalf = 18.0; // half the own-ship arrow's box, pixels
constexpr int kRingSegments = 96;
constexpr int kRangeRings = 3;
// The deepest bottom in relief whose near edge the tilted view still covers.
constexpr double kDeepestReliefM = 30.0;
// The depth legend: the unit's row over the scale, a foot under it, in a
// column at the view's left above the program's one-line status line.
constexpr int kLegendLeft = 6;
constexpr int kLegendWidth = 60;
constexpr int kLegendTop = 20;
constexpr int kLegendBar = 120;
constexpr int kLegendMinBar = 60; // still room for its labels
constexpr int kLegendFoot = 8;
constexpr int kLegendBottomMargin = 22;
constexpr int kLegendGap = 6; // between a panel over the corner and the legend

struct Texture
{
    GLuint id = 0;
    int width = 0;
    int height = 0;
};

struct CachedTile
{
    GLuint texture = 0;
    uint64_t lastUsed = 0;
    uint64_t epoch = 0; // older than the viewer's: shown until its redraw arrives
    bool reliefBuilt = false; // drawn for a tilted view: mesh is its bottom
    GLuint mesh = 0; // a vertex buffer of a ReliefMesh; 0 flat
};

struct TileRequest
{
    TileKey key;
    uint64_t epoch = 0;
    bool relief = false; // with its bottom's mesh
};

// A chart object shown as a symbol.
struct ChartSymbol
{
    double mmX = 0.0, mmY = 0.0;
    uint8_t type = eObjectGeneric;
    QString label; // the name up to its first comma
    const StationObject *station = nullptr; // a tide or current station's
};
using SymbolKey = std::pair<uint8_t, const StationObject *>;

// A label to place this frame beside its mark.
struct LabelRequest
{
    QRectF anchor; // the mark's box
    const QString *text = nullptr;
    double rank = 0; // lower first: the range rings', the program's, then by kind
    double order = 0; // lower first within a rank
    // Given: at one of the given top-left corners, as it stands (a range
    // ring's distance between its rings); the others beside the mark,
    // slid inside the screen.
    enum Place { Given, BelowFirst, RightFirst } place = BelowFirst;
    std::array<QPointF, 8> given {};
    int givenCount = 0;
};

struct TileResult
{
    TileKey key;
    uint64_t epoch = 0;
    QImage image;
    bool relief = false;
    ReliefMesh mesh;
};

// Screen pixels (x right, y down) to GL's clip space.
QMatrix4x4 screenMatrix(int width, int height)
{
    QMatrix4x4 m;
    m.setToIdentity();
    m.translate(-1.0f, 1.0f);
    m.scale(2.0f / width, -2.0f / height);
    return m;
}

// The ground (pixels of the centre's scale east and north of it, and up)
// through the camera of view: the same projection as MapContext's, with the
// far edge of the ground as the far plane.
QMatrix4x4 groundMatrix(const MapContext &view)
{
    const double f = view.GetFocalLength();
    const double t = view.GetTilt() * M_PI / 180.0, h = view.GetHeading() * M_PI / 180.0;
    const double tc = std::cos(t), ts = std::sin(t), hc = std::cos(h), hs = std::sin(h);
    const double w = view.GetWidth(), ht = view.GetHeight();
    const double nearPlane = 0.01 * f, farPlane = MapContext::kFarDepth * f;
    const double a = (farPlane + nearPlane) / (farPlane - nearPlane);
    const double b = -2.0 * farPlane * nearPlane / (farPlane - nearPlane);
    // Screen offsets: gx = e cos h - n sin h, gy = -e sin h - n cos h;
    // depth = f - gy sin t. Height u rises on the screen by u sin t and
    // comes nearer by u cos t.
    const double depthE = ts * hs, depthN = ts * hc;
    return QMatrix4x4(float(2 * f / w * hc), float(-2 * f / w * hs), 0, 0,
                      float(2 * f * tc / ht * hs), float(2 * f * tc / ht * hc),
                      float(2 * f * ts / ht), 0, float(a * depthE), float(a * depthN),
                      float(-a * tc), float(a * f + b), float(depthE), float(depthN), float(-tc),
                      float(f));
}

QPointF groundOf(const MapContext &view, double mmX, double mmY)
{
    return { (mmX - view.GetCenterMMX()) / view.GetResolution(),
             (mmY - view.GetCenterMMY()) / view.GetResolution() };
}

// Whether a Mercator box meets a convex quadrilateral (separating axes).
bool boxMeetsQuad(const QRectF &box, const QPointF quad[4])
{
    double minX = quad[0].x(), maxX = minX, minY = quad[0].y(), maxY = minY;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, quad[i].x());
        maxX = std::max(maxX, quad[i].x());
        minY = std::min(minY, quad[i].y());
        maxY = std::max(maxY, quad[i].y());
    }
    if (box.left() > maxX || box.right() < minX || box.top() > maxY || box.bottom() < minY)
        return false;
    const QPointF centre = (quad[0] + quad[1] + quad[2] + quad[3]) / 4.0;
    const QPointF corners[4] = { box.topLeft(), box.topRight(), box.bottomLeft(),
                                 box.bottomRight() };
    for (int i = 0; i < 4; ++i) {
        const QPointF a = quad[i], edge = quad[(i + 1) % 4] - a;
        const auto side = [&](const QPointF &p) {
            return edge.x() * (p.y() - a.y()) - edge.y() * (p.x() - a.x());
        };
        const double inside = side(centre);
        if (std::all_of(std::begin(corners), std::end(corners),
                        [&](const QPointF &c) { return side(c) * inside < 0; }))
            return false;
    }
    return true;
}

} // namespace

class ChartViewer::Private : public SystemStateChangeListener
{
public:
    Private(ChartViewer *q, CartridgeManager *manager)
        : q(q)
        , manager(manager)
    {
        clock = [] {
            static QElapsedTimer timer;
            static std::once_flag once;
            std::call_once(once, [] { timer.start(); });
            return timer.elapsed();
        };
        settings.SetChangeHandler([this] { wake(); });
        if (manager)
            manager->AddSystemStateChangeListener(this);
    }

    ~Private() override
    {
        if (manager)
            manager->RemoveSystemStateChangeListener(this);
    }

    void OnSystemStateChanged(ESystemState state) override
    {
        // New soundings change nothing on screen while the depth layer is off,
        // nor the boat moving with none of its lines shown and no label in
        // view to keep off it.
        if (state == eStateDepthLayerChanged && settings.GetSonarChartLiveState() == eLiveOff)
            return;
        if (state == eStateVesselChanged && !settings.IsRangeRingShown()
            && !settings.IsCourseLineShown() && !settings.IsVesselOnMapShown() && !labelsInView)
            return;
        wake();
    }

    // The camera's view, tilted in 3D; under mutex.
    MapContext viewContext() const { return camera.context(!settings.Is2DChart()); }

    void wake()
    {
        std::lock_guard<std::mutex> lock(mutex);
        dirty = true;
        cv.notify_all();
    }

    // --- render thread ---
    void renderLoop();
    void workerLoop();
    bool initGL();
    void releaseGL(bool keepCache);
    void drawFrame(const MapContext &view, bool overlaysDirty);
    void updateTiles(const MapContext &view);
    void collectTiles(const MapContext &view);
    void collectTiles(const MapContext &view, int coarser);
    void drawSky(const MapContext &view);
    void drawTiles(const MapContext &view);
    void drawRelief(const MapContext &view);
    void dropTile(CachedTile &tile);
    void drawOverlays(const MapContext &view, bool refresh);
    void drawBillboards(const MapContext &view, bool refresh);
    void drawChartSymbols(const MapContext &view);
    void drawLabels(const MapContext &view);
    void drawDrawingObjects(const MapContext &view, bool refresh);
    void drawVessel(const MapContext &view);
    bool depthInView(const MapContext &view) const;
    void drawDepthLegend(const MapContext &view);
    void drawScaleBar(const MapContext &view);
    void drawLines(const QColor &color, float width, GLenum mode);
    void drawQuad(const QPointF corners[4], const QRectF &uv);
    void useGround(bool ground);
    void evictTiles();
    Texture uploadImage(const QImage &image);
    const Texture *iconTexture(const OemBillboardKey &key);
    const Texture *labelTexture(const QString &label);
    const Texture *symbolTexture(const ChartSymbol &symbol);
    void collectChartSymbols();

    ChartViewer *q;
    CartridgeManager *manager;
    ChartSettings settings;
    GraphicContext3D *context = nullptr;
    std::function<qint64()> clock;

    // Shared between the threads, under mutex.
    mutable std::mutex mutex;
    std::condition_variable cv; // wakes the render thread
    std::condition_variable workerCv; // wakes the tile worker
    mutable std::condition_variable idleCv;
    Camera camera;
    QRect panelArea;
    bool dirty = true;
    bool overlaysDirty = true;
    bool stopping = false;
    bool renderWaiting = false;
    bool renderFinished = false; // the render thread made its last callback
    bool workerBusy = false;
    std::deque<TileRequest> requests;
    std::vector<TileResult> results;
    std::shared_ptr<const ChartData> workerData;
    ChartStyle workerStyle;

    std::atomic<bool> running { false };
    std::atomic<bool> labelsInView { false }; // the last frame asked for labels
    std::atomic<unsigned long> frames { 0 };
    std::atomic<size_t> cachedTiles { 0 };
    size_t tileLimit = kMinCachedTiles;
    QThread *renderThread = nullptr;
    QThread *ownerThread = nullptr;
    std::thread worker;
    bool keepCache = false;

    void *userBuffer = nullptr;
    size_t userBufferSize = 0;

    // Render thread only.
    QOpenGLFunctions *gl = nullptr;
    QOpenGLShaderProgram *program = nullptr;
    QOpenGLShaderProgram *reliefProgram = nullptr; // none: the bottom stays flat
    GLuint reliefTriangles = 0; // the index buffer every mesh shares
    std::vector<GLuint> spareMeshes; // vertex buffers of evicted meshes, reused
    std::vector<std::pair<TileKey, const CachedTile *>> reliefTiles; // this frame's
    bool tilted = false; // this frame's view
    std::map<TileKey, CachedTile> tiles;
    std::vector<TileKey> visible;
    std::vector<TileKey> missing;
    std::vector<TileKey> pendingTiles; // collectTiles' work list
    std::vector<std::pair<double, TileKey>> tileOrder;
    QMatrix4x4 screenToClip;
    QMatrix4x4 groundToClip;
    Texture sky; // sky to horizon haze, then the haze fading out
    Texture haze;
    EChartPalette skyPalette = ePaletteDay;
    uint64_t frameNumber = 0;
    uint64_t epoch = 1;
    uint64_t styleEpoch = 1; // the epoch of the last change of style or charts
    ChartStyle style;
    uint64_t dataGeneration = ~0ull;
    uint64_t depthGeneration = 0;
    std::shared_ptr<const ChartData> data;
    int viewWidth = 0;
    int viewHeight = 0;
    QRect panel; // panelArea as of this frame
    std::vector<uint16_t> ownOverlay;
    uint16_t *overlayPixels = nullptr;
    Texture overlay;
    bool overlayShown = false;
    double lastTilt = 0.0;
    Texture white;
    std::vector<OemBillboard> billboards;
    std::vector<ChartSymbol> chartSymbols; // of data
    std::map<SymbolKey, Texture> symbolSprites; // in style
    std::vector<QRectF> labelObstacles; // this frame's
    std::vector<LabelRequest> labelRequests;
    QRectF boatBox;
    std::map<OemBillboardKey, Texture> icons;
    std::map<QString, Texture> labels;
    std::vector<DrawingObject> drawingObjects;
    std::vector<float> lineVertices;
    Texture legend; // of legendStyle, drawn in legendPalette
    DepthStyle legendStyle;
    EChartPalette legendPalette = ePaletteDay;
    EDepthUnit legendUnit = eDepthMeters;
    int legendHeight = 0;
    QString ringLabels[kRangeRings];
    double ringLabelMetres = 0.0; // the spacing ringLabels are of
    QString scaleBarText;
    double scaleBarMetres = 0.0; // the distance scaleBarText says
    VesselState vessel; // read once a frame
    QPointF vesselPixel;
    QPointF vesselGround;
    int locPos = -1, locUv = -1;
};

// ---------------------------------------------------------------- render thread

void ChartViewer::Private::renderLoop()
{
    q->RegisterThread("navsdk render");
    context->MakeCurrent();
    const bool glReady = initGL();
    bool wasMoving = false;
    while (glReady) {
        MapContext view;
        bool refreshOverlays;
        bool moving;
        {
            std::unique_lock<std::mutex> lock(mutex);
            while (!stopping && !dirty && !camera.moving() && results.empty()) {
                renderWaiting = true;
                idleCv.notify_all();
                if (!settings.GetDynamicIcons()) {
                    cv.wait(lock);
                    continue;
                }
                // Dynamic icons change with the tide: wake when they step.
                const qint64 now = QDateTime::currentMSecsSinceEpoch();
                const auto untilStep
                    = std::chrono::milliseconds(kDynamicStepMs - now % kDynamicStepMs);
                if (cv.wait_for(lock, untilStep) == std::cv_status::timeout)
                    dirty = true;
            }
            renderWaiting = false;
            if (stopping)
                break;
            const bool moved = camera.update(clock());
            moving = camera.moving();
            view = viewContext();
            panel = panelArea;
            // "2D / 3D" changes the view's geometry as a camera move does.
            refreshOverlays = overlaysDirty || moved || view.GetTilt() != lastTilt;
            lastTilt = view.GetTilt();
            overlaysDirty = false;
            dirty = false;
        }
        QElapsedTimer frameTime;
        frameTime.start();
        drawFrame(view, refreshOverlays);
        if (missing.empty() && !moving)
            q->FrameComplete();
        context->Swap();
        ++frames;
        q->FrameEnd();
        if (wasMoving && !moving)
            q->AnimationFinished();
        wasMoving = moving;
        if (moving) {
            std::unique_lock<std::mutex> lock(mutex);
            cv.wait_for(lock,
                        std::chrono::milliseconds(
                            std::max<qint64>(0, kFrameIntervalMs - frameTime.elapsed())),
                        [this] { return stopping; });
        }
    }
    releaseGL(keepCache);
    context->DoneCurrent();
    context->SetRenderingThread(ownerThread);
    q->UnregisterThread();
    std::lock_guard<std::mutex> lock(mutex);
    renderWaiting = true;
    renderFinished = true;
    idleCv.notify_all();
}

void ChartViewer::Private::workerLoop()
{
#ifdef __linux__
    // Drawing tiles may wait; the frames (ours and the sonar's) may not.
    const pid_t tid = pid_t(syscall(SYS_gettid));
    setpriority(PRIO_PROCESS, id_t(tid), getpriority(PRIO_PROCESS, id_t(tid)) + 5);
#endif
    std::unique_lock<std::mutex> lock(mutex);
    while (!stopping) {
        if (requests.empty()) {
            workerCv.wait(lock);
            continue;
        }
        const TileRequest request = requests.front();
        requests.pop_front();
        const auto chartData = workerData;
        const ChartStyle tileStyle = workerStyle;
        workerBusy = true;
        lock.unlock();
        QImage image = rasterizeTile(*chartData, tileStyle, request.key);
        ReliefMesh mesh;
        if (request.relief) {
            std::array<float, ReliefMesh::kSampled * ReliefMesh::kSampled> depths;
            ReliefMesh::depthsOf(*chartData, tileStyle, request.key, depths.data());
            const double latitude = MMToLatitude(request.key.north() - request.key.size() / 2);
            mesh = ReliefMesh::build(depths.data(), request.key.size(),
                                     1.0 / std::cos(latitude * M_PI / 180.0));
        }
        lock.lock();
        workerBusy = false;
        results.push_back(
            { request.key, request.epoch, std::move(image), request.relief, std::move(mesh) });
        cv.notify_all();
        idleCv.notify_all();
    }
}

bool ChartViewer::Private::initGL()
{
    QOpenGLContext *current = QOpenGLContext::currentContext();
    if (!current)
        return false;
    gl = current->functions();
    program = new QOpenGLShaderProgram;
    if (!program->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader)
        || !program->addShaderFromSourceCode(QOpenGLShader::Fragment, kFragmentShader)
        || !program->link()) {
        delete program;
        program = nullptr;
        return false;
    }
    // The only program of this context: the driver may drop its compiler.
    gl->glReleaseShaderCompiler();
    locPos = program->attributeLocation("a_pos");
    locUv = program->attributeLocation("a_uv");
    reliefProgram = new QOpenGLShaderProgram;
    if (reliefProgram->addShaderFromSourceCode(QOpenGLShader::Vertex, kReliefVertexShader)
        && reliefProgram->addShaderFromSourceCode(QOpenGLShader::Fragment, kReliefFragmentShader)
        && reliefProgram->link()) {
        const std::vector<uint16_t> &indices = ReliefMesh::triangles();
        gl->glGenBuffers(1, &reliefTriangles);
        gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, reliefTriangles);
        gl->glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)),
                         indices.data(), GL_STATIC_DRAW);
        gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    } else {
        delete reliefProgram;
        reliefProgram = nullptr;
    }
    const uint32_t whitePixel = 0xffffffff;
    white = uploadImage(
        QImage(reinterpret_cast<const uchar *>(&whitePixel), 1, 1, QImage::Format_RGBA8888));
    return true;
}

void ChartViewer::Private::releaseGL(bool keep)
{
    if (!gl)
        return;
    auto drop = [this](Texture &t) {
        if (t.id)
            gl->glDeleteTextures(1, &t.id);
        t = Texture();
    };
    if (!keep) {
        for (auto &entry : tiles)
            dropTile(entry.second);
        tiles.clear();
        cachedTiles = 0;
    }
    if (!spareMeshes.empty())
        gl->glDeleteBuffers(GLsizei(spareMeshes.size()), spareMeshes.data());
    spareMeshes.clear();
    if (reliefTriangles)
        gl->glDeleteBuffers(1, &reliefTriangles);
    reliefTriangles = 0;
    delete reliefProgram;
    reliefProgram = nullptr;
    for (auto &entry : icons)
        drop(entry.second);
    icons.clear();
    for (auto &entry : labels)
        drop(entry.second);
    labels.clear();
    for (auto &entry : symbolSprites)
        drop(entry.second);
    symbolSprites.clear();
    drop(overlay);
    drop(white);
    drop(legend);
    drop(sky);
    drop(haze);
    viewWidth = viewHeight = 0;
    delete program;
    program = nullptr;
    gl = nullptr;
}

Texture ChartViewer::Private::uploadImage(const QImage &image)
{
    Texture t;
    t.width = image.width();
    t.height = image.height();
    gl->glGenTextures(1, &t.id);
    gl->glBindTexture(GL_TEXTURE_2D, t.id);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (image.format() == QImage::Format_RGB16) {
        gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, t.width, t.height, 0, GL_RGB,
                         GL_UNSIGNED_SHORT_5_6_5, image.constBits());
    } else {
        const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
        gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         rgba.constBits());
    }
    return t;
}

void ChartViewer::Private::drawFrame(const MapContext &view, bool refreshOverlays)
{
    if (view.GetWidth() != viewWidth || view.GetHeight() != viewHeight) {
        viewWidth = view.GetWidth();
        viewHeight = view.GetHeight();
        const size_t pixels = size_t(viewWidth) * size_t(viewHeight);
        if (userBuffer && userBufferSize >= pixels * 2) {
            overlayPixels = static_cast<uint16_t *>(userBuffer);
        } else {
            ownOverlay.assign(pixels, 0);
            overlayPixels = ownOverlay.data();
        }
        if (overlay.id)
            gl->glDeleteTextures(1, &overlay.id);
        overlay = Texture();
        refreshOverlays = true;
    }
    gl->glViewport(0, 0, viewWidth, viewHeight);
    const QColor water = ChartColors::of(style.palette).water;
    gl->glClearColor(water.redF(), water.greenF(), water.blueF(), 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    gl->glDisable(GL_DEPTH_TEST);
    program->bind();
    screenToClip = screenMatrix(viewWidth, viewHeight);
    groundToClip = groundMatrix(view);
    program->setUniformValue("u_matrix", screenToClip);
    program->setUniformValue("u_tex", 0);
    program->setUniformValue("u_color", QVector4D(1, 1, 1, 1));
    program->setUniformValue("u_keyed", 0.0f);
    program->enableAttributeArray(locPos);
    program->enableAttributeArray(locUv);
    gl->glActiveTexture(GL_TEXTURE0);

    updateTiles(view);
    drawTiles(view);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    drawSky(view);
    drawOverlays(view, refreshOverlays);
    drawDrawingObjects(view, refreshOverlays);
    vessel = manager->GetVesselState();
    if (vessel.known) {
        double x, y;
        view.ConvertMMToPixel(vessel.position.GetMMX(), vessel.position.GetMMY(), x, y);
        vesselPixel = QPointF(x, y);
        vesselGround = groundOf(view, vessel.position.GetMMX(), vessel.position.GetMMY());
    }
    labelObstacles.clear();
    labelRequests.clear();
    if (vessel.known) {
        boatBox = QRectF(vesselPixel - QPointF(kBoatHalf, kBoatHalf),
                         QSizeF(2 * kBoatHalf, 2 * kBoatHalf));
        labelObstacles.push_back(boatBox);
    }
    drawChartSymbols(view);
    drawBillboards(view, refreshOverlays);
    drawVessel(view);
    drawDepthLegend(view);
    drawScaleBar(view);
    drawLabels(view);
    labelsInView = !labelRequests.empty();
    gl->glDisable(GL_BLEND);
    program->disableAttributeArray(locPos);
    program->disableAttributeArray(locUv);
    program->release();
}

// Works out the tiles of the view, takes in the finished ones and asks the
// worker for the missing ones, nearest to the centre first.
void ChartViewer::Private::updateTiles(const MapContext &view)
{
    const ChartStyle newStyle = ChartStyle::from(settings, manager->GetGlobalSettings());
    auto newData = manager->GetChartData();
    if (newStyle != style || newData->generation != dataGeneration) {
        // The symbol set and the dynamic icons' steps change the symbols, not
        // the tiles.
        ChartStyle sameTiles = newStyle;
        sameTiles.dynamicTimeMs = style.dynamicTimeMs;
        sameTiles.symbol = style.symbol;
        const bool tilesStay = sameTiles == style && newData->generation == dataGeneration;
        style = newStyle;
        data = newData;
        if (newData->generation != dataGeneration)
            collectChartSymbols();
        dataGeneration = newData->generation;
        for (auto &entry : symbolSprites)
            gl->glDeleteTextures(1, &entry.second.id);
        symbolSprites.clear();
        if (!tilesStay) {
            ++epoch;
            styleEpoch = epoch;
            for (auto &entry : tiles)
                dropTile(entry.second);
            tiles.clear();
            // Labels are drawn in the palette's colours.
            for (auto &entry : labels)
                gl->glDeleteTextures(1, &entry.second.id);
            labels.clear();
        }
    } else if (newData->depthGeneration != depthGeneration) {
        // New soundings: the tiles stay on screen until their redraws come.
        data = newData;
        if (style.depth.liveState != eLiveOff)
            ++epoch;
    }
    depthGeneration = newData->depthGeneration;

    std::vector<TileResult> finished;
    {
        std::lock_guard<std::mutex> lock(mutex);
        finished.swap(results);
    }
    for (TileResult &r : finished) {
        // Drawn before the latest soundings, a tile still beats an older
        // picture or none (it stays stale, drawn again); before a change of
        // style or charts it is of no use. While soundings come faster than
        // the worker draws, the tiles are never wholly new, yet shown.
        if (r.epoch < styleEpoch)
            continue;
        auto it = tiles.find(r.key);
        if (it != tiles.end()
            && (it->second.epoch > r.epoch
                || (it->second.epoch == r.epoch && (it->second.reliefBuilt || !r.relief))))
            continue;
        if (it != tiles.end())
            dropTile(it->second);
        CachedTile tile { uploadImage(r.image).id, frameNumber, r.epoch, r.relief, 0 };
        if (!r.mesh.isFlat() && reliefProgram) {
            // Every mesh has the same size: a spare buffer takes it as it is.
            const auto bytes = GLsizeiptr(r.mesh.vertices.size() * sizeof(ReliefMesh::Vertex));
            if (!spareMeshes.empty()) {
                tile.mesh = spareMeshes.back();
                spareMeshes.pop_back();
                gl->glBindBuffer(GL_ARRAY_BUFFER, tile.mesh);
                gl->glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, r.mesh.vertices.data());
            } else {
                gl->glGenBuffers(1, &tile.mesh);
                gl->glBindBuffer(GL_ARRAY_BUFFER, tile.mesh);
                gl->glBufferData(GL_ARRAY_BUFFER, bytes, r.mesh.vertices.data(), GL_STATIC_DRAW);
            }
            gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        }
        tiles[r.key] = tile;
    }

    ++frameNumber;
    tilted = view.GetTilt() > 0 && reliefProgram;
    collectTiles(view);

    // First the tiles not there (tilted: without their bottom, shown flat
    // meanwhile), then the stale ones: while soundings keep coming, redrawing
    // the middle of the view must not starve its edges.
    missing.clear();
    for (const bool stale : { false, true })
        for (const TileKey &key : visible) {
            auto it = tiles.find(key.wrapped());
            if (it != tiles.end())
                it->second.lastUsed = frameNumber;
            const bool absent = it == tiles.end() || (tilted && !it->second.reliefBuilt);
            if ((stale ? !absent && it->second.epoch != epoch : absent)
                && std::find(missing.begin(), missing.end(), key.wrapped()) == missing.end())
                missing.push_back(key.wrapped());
        }
    {
        std::lock_guard<std::mutex> lock(mutex);
        requests.clear();
        for (const TileKey &key : missing)
            requests.push_back({ key, epoch, tilted });
        workerData = data;
        workerStyle = style;
        if (!requests.empty())
            workerCv.notify_one();
    }
    evictTiles();
}

// The tiles of the ground in view: flat, those of the zoom nearest to the
// view's scale; tilted, finer toward the bottom and coarser toward the far
// edge, each as fine as its nearest point shows it, or coarser beyond the
// centre when that would take more than the cache holds. Nearest to the
// centre of the screen first.
void ChartViewer::Private::collectTiles(const MapContext &view)
{
    for (int coarser = 0; coarser < 4; ++coarser) {
        collectTiles(view, coarser);
        if (visible.size() <= tileLimit * 3 / 4)
            break;
    }
}

void ChartViewer::Private::collectTiles(const MapContext &view, int coarser)
{
    const double w = view.GetWidth(), h = view.GetHeight(), top = view.GetGroundTop();
    QPointF ground[4];
    const double corners[4][2] = { { 0, h }, { w, h }, { w, top }, { 0, top } };
    for (int i = 0; i < 4; ++i) {
        double mx, my;
        view.ConvertPixelToMM(corners[i][0], corners[i][1], mx, my);
        ground[i] = { mx, my };
    }
    const double res = view.GetResolution();
    if (tilted) {
        // A bottom in relief lies below the surface, so the screen's edges
        // look down past the surface's onto ground farther out from the
        // camera's foot: widen the ground in view as far as a bottom of
        // kDeepestReliefM shows, along the rays from the foot at the near
        // corners, sideways only at the far ones (past them is haze).
        const double t = view.GetTilt() * M_PI / 180.0, h = view.GetHeading() * M_PI / 180.0;
        const double f = view.GetFocalLength() * res;
        const QPointF forward(std::sin(h), std::cos(h));
        const QPointF foot
            = QPointF(view.GetCenterMMX(), view.GetCenterMMY()) - forward * f * std::sin(t);
        const double below = kDeepestReliefM * ReliefMesh::kExaggeration
            / std::cos(MMToLatitude(view.GetCenterMMY()) * M_PI / 180.0) / (f * std::cos(t));
        for (int i = 0; i < 4; ++i) {
            QPointF out = ground[i] - foot;
            if (i >= 2)
                out -= forward * QPointF::dotProduct(out, forward);
            ground[i] += out * below;
        }
    }
    const auto depthAt = [&](double mx, double my) {
        const QPointF g = groundOf(view, mx, my);
        return view.DepthOf(g.x(), g.y());
    };
    const double nearest = depthAt((ground[0].x() + ground[1].x()) / 2,
                                   (ground[0].y() + ground[1].y()) / 2);
    const double farthest = view.GetTilt() > 0 ? MapContext::kFarDepth : 1.0;
    const int coarsest = tileZoomFor(res * farthest);
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (const QPointF &p : ground) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    const double size = TileKey { coarsest, 0, 0 }.size();
    const int n = 1 << coarsest;
    const int x0 = int(std::floor((minX + kMercatorHalfWorld) / size));
    const int x1 = int(std::floor((maxX + kMercatorHalfWorld) / size));
    const int y0 = std::max(0, int(std::floor((kMercatorHalfWorld - maxY) / size)));
    const int y1 = std::min(n - 1, int(std::floor((kMercatorHalfWorld - minY) / size)));
    pendingTiles.clear();
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1 && x - x0 < 4 * n; ++x)
            pendingTiles.push_back({ coarsest, x, y });
    tileOrder.clear();
    while (!pendingTiles.empty()) {
        const TileKey key = pendingTiles.back();
        pendingTiles.pop_back();
        const double west = key.west(), north = key.north(), side = key.size();
        if (!boxMeetsQuad(QRectF(west, north - side, side, side), ground))
            continue;
        double depth = farthest;
        for (double mx : { west, west + side })
            for (double my : { north, north - side })
                depth = std::min(depth, depthAt(mx, my));
        depth = std::max(depth, nearest);
        if (depth > 1)
            depth *= 1 << coarser;
        if (key.z < kMaxTileZoom && key.z < tileZoomFor(res * depth)) {
            for (int i = 0; i < 4; ++i)
                pendingTiles.push_back({ key.z + 1, 2 * key.x + (i & 1), 2 * key.y + (i >> 1) });
            continue;
        }
        double px, py;
        view.ConvertMMToPixel(west + side / 2, north - side / 2, px, py);
        tileOrder.push_back({ std::hypot(px - w / 2, py - h / 2), key });
    }
    std::sort(tileOrder.begin(), tileOrder.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    visible.clear();
    for (const auto &entry : tileOrder)
        visible.push_back(entry.second);
}

void ChartViewer::Private::collectChartSymbols()
{
    chartSymbols.clear();
    for (const auto &cartridge : data->cartridges)
        for (const ChartTile &tile : cartridge->tiles)
            for (const Feature &f : tile.features) {
                if (f.kind != eKindObject || f.points.empty())
                    continue;
                ChartSymbol symbol;
                symbol.mmX = f.points.front().x();
                symbol.mmY = f.points.front().y();
                symbol.type = f.objectType;
                // "Government Cut, Miami Harbor entrance, Florida": the first part.
                symbol.label = f.name.section(QLatin1Char(','), 0, 0).trimmed();
                if (f.value > 0 && size_t(f.value) <= cartridge->objects.size())
                    symbol.station = &cartridge->objects[size_t(f.value) - 1]->GetStationObject();
                chartSymbols.push_back(symbol);
            }
}

// Least recently used tiles go first; the tiles of this frame stay.
void ChartViewer::Private::evictTiles()
{
    while (tiles.size() > tileLimit) {
        auto oldest = tiles.end();
        for (auto it = tiles.begin(); it != tiles.end(); ++it)
            if (it->second.lastUsed < frameNumber
                && (oldest == tiles.end() || it->second.lastUsed < oldest->second.lastUsed))
                oldest = it;
        if (oldest == tiles.end())
            break;
        dropTile(oldest->second);
        tiles.erase(oldest);
    }
    cachedTiles = tiles.size();
}

void ChartViewer::Private::dropTile(CachedTile &tile)
{
    gl->glDeleteTextures(1, &tile.texture);
    if (tile.mesh)
        spareMeshes.push_back(tile.mesh);
    tile = CachedTile();
}

void ChartViewer::Private::drawQuad(const QPointF corners[4], const QRectF &uv)
{
    // Corners: top-left, top-right, bottom-left, bottom-right (a strip).
    const GLfloat pos[8]
        = { GLfloat(corners[0].x()), GLfloat(corners[0].y()), GLfloat(corners[1].x()),
            GLfloat(corners[1].y()), GLfloat(corners[2].x()), GLfloat(corners[2].y()),
            GLfloat(corners[3].x()), GLfloat(corners[3].y()) };
    const GLfloat tex[8]
        = { GLfloat(uv.left()), GLfloat(uv.top()),    GLfloat(uv.right()), GLfloat(uv.top()),
            GLfloat(uv.left()), GLfloat(uv.bottom()), GLfloat(uv.right()), GLfloat(uv.bottom()) };
    gl->glVertexAttribPointer(GLuint(locPos), 2, GL_FLOAT, GL_FALSE, 0, pos);
    gl->glVertexAttribPointer(GLuint(locUv), 2, GL_FLOAT, GL_FALSE, 0, tex);
    gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void ChartViewer::Private::drawTiles(const MapContext &view)
{
    useGround(true);
    reliefTiles.clear();
    if (tilted) {
        gl->glClear(GL_DEPTH_BUFFER_BIT);
        gl->glEnable(GL_DEPTH_TEST);
    }
    for (const TileKey &key : visible) {
        if (tilted) {
            auto own = tiles.find(key.wrapped());
            if (own != tiles.end() && own->second.mesh) {
                own->second.lastUsed = frameNumber;
                reliefTiles.push_back({ key, &own->second });
                continue;
            }
        }
        // The tile itself, or a part of a coarser one while it is drawn.
        GLuint texture = 0;
        QRectF uv(0, 0, 1, 1);
        for (int up = 0; up <= key.z && !texture; ++up) {
            const TileKey ancestor { key.z - up, key.x >> up, key.y >> up };
            auto it = tiles.find(ancestor.wrapped());
            if (it == tiles.end())
                continue;
            texture = it->second.texture;
            it->second.lastUsed = frameNumber;
            // Column numbers go negative west of the antimeridian: multiply,
            // since shifting a negative number left is undefined.
            const int scale = 1 << up;
            const double part = 1.0 / scale;
            uv = QRectF((key.x - ancestor.x * scale) * part, (key.y - ancestor.y * scale) * part,
                        part, part);
        }
        if (!texture)
            continue;
        const double west = key.west(), north = key.north(), size = key.size();
        const QPointF corners[4] = { groundOf(view, west, north), groundOf(view, west + size, north),
                                     groundOf(view, west, north - size),
                                     groundOf(view, west + size, north - size) };
        gl->glBindTexture(GL_TEXTURE_2D, texture);
        drawQuad(corners, uv);
    }
    useGround(false);
    if (!reliefTiles.empty())
        drawRelief(view);
    gl->glDisable(GL_DEPTH_TEST);
}

// The tiles with a bottom, each its picture over its mesh, hidden behind
// nearer ground by the depth buffer.
void ChartViewer::Private::drawRelief(const MapContext &view)
{
    program->disableAttributeArray(locPos);
    program->disableAttributeArray(locUv);
    reliefProgram->bind();
    reliefProgram->setUniformValue("u_tex", 0);
    const int locVertex = reliefProgram->attributeLocation("a_vertex");
    reliefProgram->enableAttributeArray(locVertex);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, reliefTriangles);
    const double res = view.GetResolution();
    for (const auto &entry : reliefTiles) {
        const TileKey &key = entry.first;
        const double size = key.size();
        // Across the tile (0 to 1) and Mercator metres of height to the
        // ground's pixels.
        const QMatrix4x4 toGround(float(size / res), 0, 0, float((key.west() - view.GetCenterMMX()) / res),
                                  0, float(-size / res), 0, float((key.north() - view.GetCenterMMY()) / res),
                                  0, 0, float(1 / res), 0, 0, 0, 0, 1);
        reliefProgram->setUniformValue("u_matrix", groundToClip * toGround);
        gl->glBindTexture(GL_TEXTURE_2D, entry.second->texture);
        gl->glBindBuffer(GL_ARRAY_BUFFER, entry.second->mesh);
        gl->glVertexAttribPointer(GLuint(locVertex), 4, GL_FLOAT, GL_FALSE, 0, nullptr);
        gl->glDrawElements(GL_TRIANGLES, GLsizei(ReliefMesh::triangles().size()),
                           GL_UNSIGNED_SHORT, nullptr);
    }
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    reliefProgram->disableAttributeArray(locVertex);
    program->bind();
    program->enableAttributeArray(locPos);
    program->enableAttributeArray(locUv);
}

void ChartViewer::Private::useGround(bool ground)
{
    program->setUniformValue("u_matrix", ground ? groundToClip : screenToClip);
}

// Tilted toward the horizon: a sky above it, and a haze from the horizon
// down over the far edge of the ground, so that the chart fades into the
// distance instead of stopping at a line.
void ChartViewer::Private::drawSky(const MapContext &view)
{
    if (view.GetGroundTop() <= 0)
        return;
    if (!sky.id || skyPalette != style.palette) {
        skyPalette = style.palette;
        QColor top, horizon;
        switch (style.palette) {
        case ePaletteNight:
            top = QColor(0x02, 0x05, 0x0a);
            horizon = QColor(0x14, 0x20, 0x2c);
            break;
        case ePaletteBright:
            top = QColor(0x3c, 0x96, 0xf0);
            horizon = QColor(0xe8, 0xf4, 0xff);
            break;
        default:
            top = QColor(0x6e, 0xa8, 0xdc);
            horizon = QColor(0xe2, 0xee, 0xf6);
        }
        QColor clear = horizon;
        clear.setAlpha(0);
        for (Texture *t : { &sky, &haze })
            if (t->id)
                gl->glDeleteTextures(1, &t->id);
        // Two texels: sampled between their centres, a smooth ramp.
        QImage ramp(1, 2, QImage::Format_ARGB32);
        ramp.setPixelColor(0, 0, top);
        ramp.setPixelColor(0, 1, horizon);
        sky = uploadImage(ramp);
        ramp.setPixelColor(0, 0, horizon);
        ramp.setPixelColor(0, 1, clear);
        haze = uploadImage(ramp);
    }
    const double w = viewWidth, groundTop = view.GetGroundTop();
    const double horizon = std::max(0.0, view.GetHorizon());
    const double fade = groundTop + 0.15 * (viewHeight - groundTop);
    const QRectF ramp(0, 0.25, 1, 0.5);
    const QPointF skyQuad[4] = { { 0, 0 }, { w, 0 }, { 0, horizon }, { w, horizon } };
    gl->glBindTexture(GL_TEXTURE_2D, sky.id);
    drawQuad(skyQuad, ramp);
    const QPointF solid[4] = { { 0, horizon }, { w, horizon }, { 0, groundTop }, { w, groundTop } };
    drawQuad(solid, QRectF(0, 0.75, 1, 0));
    const QPointF fading[4] = { { 0, groundTop }, { w, groundTop }, { 0, fade }, { w, fade } };
    gl->glBindTexture(GL_TEXTURE_2D, haze.id);
    drawQuad(fading, ramp);
}

// The radar picture and the program's overlay groups share one image.
void ChartViewer::Private::drawOverlays(const MapContext &view, bool refresh)
{
    if (refresh) {
        std::fill(overlayPixels, overlayPixels + size_t(viewWidth) * size_t(viewHeight),
                  kOverlayTransparent);
        NavImage image(viewWidth, viewHeight, eImageRGB565, overlayPixels);
        bool drawn = q->RenderRadarLayer(view, image);
        for (EExtLayerGroup group :
             { eExtLayerGroupBelowChart, eExtLayerGroupAboveChart, eExtLayerGroupOverlay })
            drawn = q->RenderExternalLayerGroup(group, view, image) || drawn;
        overlayShown = drawn;
        if (drawn) {
            gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
            if (!overlay.id) {
                gl->glGenTextures(1, &overlay.id);
                gl->glBindTexture(GL_TEXTURE_2D, overlay.id);
                gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
                gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
                gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
                gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
                gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, viewWidth, viewHeight, 0, GL_RGB,
                                 GL_UNSIGNED_SHORT_5_6_5, overlayPixels);
            } else {
                gl->glBindTexture(GL_TEXTURE_2D, overlay.id);
                gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, viewWidth, viewHeight, GL_RGB,
                                    GL_UNSIGNED_SHORT_5_6_5, overlayPixels);
            }
        }
    }
    if (!overlayShown || !overlay.id)
        return;
    // Only over the ground: what the program drew toward points past its far
    // edge would stand in the sky.
    const double top = view.GetGroundTop();
    const QPointF corners[4] = { { 0, top },
                                 { double(viewWidth), top },
                                 { 0, double(viewHeight) },
                                 { double(viewWidth), double(viewHeight) } };
    gl->glBindTexture(GL_TEXTURE_2D, overlay.id);
    program->setUniformValue("u_keyed", 1.0f);
    drawQuad(corners, QRectF(0, top / viewHeight, 1, 1 - top / viewHeight));
    program->setUniformValue("u_keyed", 0.0f);
}

void ChartViewer::Private::drawDrawingObjects(const MapContext &view, bool refresh)
{
    if (refresh) {
        drawingObjects.clear();
        q->GetDrawingObjects(view, drawingObjects);
    }
    if (drawingObjects.empty())
        return;
    gl->glBindTexture(GL_TEXTURE_2D, white.id);
    program->disableAttributeArray(locUv);
    program->setAttributeValue(locUv, 0.5f, 0.5f);
    useGround(true);
    for (const DrawingObject &object : drawingObjects) {
        if (object.points.size() < 2)
            continue;
        lineVertices.clear();
        for (const GeographicPosition &p : object.points) {
            const QPointF g = groundOf(view, p.GetMMX(), p.GetMMY());
            lineVertices.push_back(float(g.x()));
            lineVertices.push_back(float(g.y()));
        }
        const QColor c = QColor::fromRgba(object.color);
        program->setUniformValue("u_color", QVector4D(c.redF(), c.greenF(), c.blueF(), c.alphaF()));
        gl->glLineWidth(object.width);
        gl->glVertexAttribPointer(GLuint(locPos), 2, GL_FLOAT, GL_FALSE, 0, lineVertices.data());
        gl->glDrawArrays(GL_LINE_STRIP, 0, GLsizei(object.points.size()));
    }
    useGround(false);
    gl->glLineWidth(1.0f);
    program->setUniformValue("u_color", QVector4D(1, 1, 1, 1));
    program->enableAttributeArray(locUv);
}

const Texture *ChartViewer::Private::iconTexture(const OemBillboardKey &key)
{
    auto it = icons.find(key);
    if (it != icons.end())
        return it->second.id ? &it->second : nullptr;
    if (icons.size() >= kMaxIconTextures) {
        for (auto &entry : icons)
            gl->glDeleteTextures(1, &entry.second.id);
        icons.clear();
    }
    const NavImage image = q->GetOemBillboardImage(key);
    Texture t;
    if (!image.IsEmpty()) {
        const QImage::Format format
            = image.GetFormat() == eImageRGB565 ? QImage::Format_RGB16 : QImage::Format_ARGB32;
        t = uploadImage(QImage(static_cast<const uchar *>(image.GetPixels()), image.GetWidth(),
                               image.GetHeight(), image.GetBytesPerLine(), format));
    }
    return (icons[key] = t).id ? &icons[key] : nullptr;
}

const Texture *ChartViewer::Private::labelTexture(const QString &label)
{
    auto it = labels.find(label);
    if (it != labels.end())
        return &it->second;
    if (labels.size() >= kMaxLabelTextures) {
        for (auto &entry : labels)
            gl->glDeleteTextures(1, &entry.second.id);
        labels.clear();
    }
    const ChartColors colors = ChartColors::of(style.palette);
    QFont font;
    font.setPixelSize(style.easyView ? 16 : 12);
    font.setBold(true);
    QPainterPath path;
    path.addText(0, 0, font, label);
    const QRectF box = path.boundingRect().adjusted(-3, -3, 3, 3);
    QImage image(box.size().toSize() + QSize(1, 1), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(-box.topLeft());
        p.setPen(QPen(colors.halo, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path);
        p.setPen(Qt::NoPen);
        p.setBrush(colors.text);
        p.drawPath(path);
    }
    return &(labels[label] = uploadImage(image));
}

void ChartViewer::Private::drawBillboards(const MapContext &view, bool refresh)
{
    if (refresh) {
        billboards.clear();
        q->GetOemBillboards(view, billboards);
        std::stable_sort(
            billboards.begin(), billboards.end(),
            [](const OemBillboard &a, const OemBillboard &b) { return a.priority < b.priority; });
    }
    // Nothing past the ground's far edge: it would stand in the sky.
    const double top = std::max(view.GetFarEdge(), -64.0);
    for (const OemBillboard &b : billboards) {
        double x, y;
        view.ConvertMMToPixel(b.position.GetMMX(), b.position.GetMMY(), x, y);
        if (x < -64 || y < top || x > viewWidth + 64 || y > viewHeight + 64)
            continue;
        const QPointF at(std::round(x), std::round(y));
        QRectF box(at, QSizeF(0, 0));
        if (const Texture *icon = iconTexture({ b.layerType, b.iconKey })) {
            box = QRectF(at.x() - icon->width / 2, at.y() - icon->height / 2, icon->width,
                         icon->height);
            const QPointF corners[4] = { box.topLeft(), box.topRight(), box.bottomLeft(),
                                         box.bottomRight() };
            gl->glBindTexture(GL_TEXTURE_2D, icon->id);
            drawQuad(corners, QRectF(0, 0, 1, 1));
            labelObstacles.push_back(box);
        }
        // The program's own marks before the chart's; higher priorities first.
        if (!b.label.isEmpty())
            labelRequests.push_back(
                { box, &b.label, 0, -double(b.priority), LabelRequest::BelowFirst });
    }
}

// The chart objects' symbols at a fixed size on screen, where the chart is
// fine enough to hold them (the zoom of the cartridges' detail), with their
// names asked for in the order of the kinds' weight, nearest the centre first.
void ChartViewer::Private::drawChartSymbols(const MapContext &view)
{
    if (!style.objects)
        return;
    const double top = std::max(view.GetFarEdge(), -32.0);
    for (const ChartSymbol &symbol : chartSymbols) {
        double x, y;
        view.ConvertMMToPixel(symbol.mmX, symbol.mmY, x, y);
        if (x < -32 || y < top || x > viewWidth + 32 || y > viewHeight + 32)
            continue;
        const QPointF ground = groundOf(view, symbol.mmX, symbol.mmY);
        if (tileZoomFor(view.GetResolution() * view.DepthOf(ground.x(), ground.y())) < kDetailZoom)
            continue;
        const Texture *sprite = symbolTexture(symbol);
        const QPointF at(std::round(x), std::round(y));
        const QRectF box(at.x() - sprite->width / 2, at.y() - sprite->height / 2, sprite->width,
                         sprite->height);
        const QPointF corners[4] = { box.topLeft(), box.topRight(), box.bottomLeft(),
                                     box.bottomRight() };
        gl->glBindTexture(GL_TEXTURE_2D, sprite->id);
        drawQuad(corners, QRectF(0, 0, 1, 1));
        labelObstacles.push_back(box);
        if (!symbol.label.isEmpty()) {
            const double weight = symbol.type == eObjectPort                                 ? 0
                : symbol.type == eObjectTide || symbol.type == eObjectCurrent ? 1
                : symbol.type == eObjectPhoto                                 ? 2
                                                                              : 3;
            labelRequests.push_back({ box, &symbol.label, 1 + weight,
                                      std::hypot(x - viewWidth / 2.0, y - viewHeight / 2.0),
                                      LabelRequest::RightFirst });
        }
    }
}

const Texture *ChartViewer::Private::symbolTexture(const ChartSymbol &symbol)
{
    // Stations with dynamic icons each show their own state.
    const SymbolKey key { symbol.type, style.dynamicTimeMs ? symbol.station : nullptr };
    auto it = symbolSprites.find(key);
    if (it != symbolSprites.end())
        return &it->second;
    if (symbolSprites.size() >= kMaxIconTextures) {
        for (auto &entry : symbolSprites)
            gl->glDeleteTextures(1, &entry.second.id);
        symbolSprites.clear();
    }
    return &(symbolSprites[key] = uploadImage(paintObjectSymbol(symbol.type, style, key.second)));
}

// Every label asked for this frame, in order, where it covers neither the
// boat, a symbol or icon, nor a label placed before it: beside its mark
// (names of chart objects to the right first, the program's below), slid
// inside the screen; dropped when no place is free.
void ChartViewer::Private::drawLabels(const MapContext &view)
{
    std::sort(labelRequests.begin(), labelRequests.end(),
              [](const LabelRequest &a, const LabelRequest &b) {
                  return a.rank != b.rank ? a.rank < b.rank : a.order < b.order;
              });
    const double top = view.GetGroundTop();
    const QRectF screen(0, top, viewWidth, viewHeight - top);
    for (const LabelRequest &request : labelRequests) {
        if (request.place != LabelRequest::Given && !screen.contains(request.anchor.center()))
            continue;
        const Texture *text = labelTexture(*request.text);
        const double w = text->width, h = text->height;
        const auto placeAt = [&](const QRectF &box) {
            if (!screen.contains(box)
                || std::any_of(labelObstacles.begin(), labelObstacles.end(),
                               [&box](const QRectF &other) { return other.intersects(box); }))
                return false;
            labelObstacles.push_back(box);
            const QPointF corners[4] = { box.topLeft(), box.topRight(), box.bottomLeft(),
                                         box.bottomRight() };
            gl->glBindTexture(GL_TEXTURE_2D, text->id);
            drawQuad(corners, QRectF(0, 0, 1, 1));
            return true;
        };
        if (request.place == LabelRequest::Given) {
            for (int i = 0; i < request.givenCount; ++i)
                if (placeAt(QRectF(request.given[size_t(i)], QSizeF(w, h))))
                    break;
            continue;
        }
        // A mark at the boat: its label goes around the boat.
        QRectF anchor = request.anchor;
        if (vessel.known && anchor.intersects(boatBox))
            anchor |= boatBox;
        const QPointF c = anchor.center();
        const QPointF below(c.x() - std::floor(w / 2), anchor.bottom());
        const QPointF right(anchor.right() + 2, c.y() - std::floor(h / 2));
        const QPointF left(anchor.left() - 2 - w, c.y() - std::floor(h / 2));
        const QPointF above(c.x() - std::floor(w / 2), anchor.top() - h);
        const QPointF places[2][4] = { { below, right, left, above }, { right, left, below, above } };
        for (const QPointF &place : places[request.place - 1])
            if (placeAt(QRectF(std::clamp(place.x(), 0.0, std::max(0.0, viewWidth - w)),
                               std::clamp(place.y(), top, std::max(top, viewHeight - h)), w, h)))
                break;
    }
}

// A round distance in the user's unit (1, 2, 2.5 or 5 times a power of ten
// of feet or miles, metres or kilometres), the longest that spans at most
// maxPixels of the ground, none when even the shortest spans fewer than
// minPixels.
struct RoundDistance
{
    double metres = 0.0;
    double unitMetres = 1.0;
    const char *unit = "";
};

static RoundDistance roundDistance(double groundMetresPerPixel, double minPixels,
                                   double maxPixels, bool imperial)
{
    static const double steps[] = { 1, 2, 5, 10, 20, 25, 50, 100, 200, 250, 500 };
    const double longest = maxPixels * groundMetresPerPixel;
    const double shortest = minPixels * groundMetresPerPixel;
    // Short distances in feet or metres, longer ones in miles or kilometres.
    const struct
    {
        double metres;
        const char *name;
    } units[] = { { imperial ? 0.3048 : 1.0, imperial ? "ft" : "m" },
                  { imperial ? 1609.344 : 1000.0, imperial ? "mi" : "km" } };
    RoundDistance best;
    for (const auto &unit : units)
        for (double decade = 0.01; decade <= 1e5; decade *= 10)
            for (double base : steps) {
                const double value = base * decade;
                const double metres = value * unit.metres;
                // Small units up to 1000 of them, large from a tenth on.
                const bool small = unit.metres == units[0].metres;
                if ((small && (value < 1 || value >= 1000)) || (!small && value < 0.1))
                    continue;
                if (metres >= shortest && metres <= longest && metres > best.metres) {
                    best.metres = metres;
                    best.unitMetres = unit.metres;
                    best.unit = unit.name;
                }
            }
    return best;
}

// The range rings' spacing: the outer ring within 0.42 of the view's shorter
// side, the rings at least 32 pixels apart so that each distance fits
// between its ring and the next (25, 50 and 75 ft, or 10, 20 and 30 m,
// around a hole on foot).
static RoundDistance ringStep(double groundMetresPerPixel, int shortSide, bool imperial)
{
    return roundDistance(groundMetresPerPixel, 32.0, 0.42 * shortSide / kRangeRings, imperial);
}

void ChartViewer::Private::drawLines(const QColor &color, float width, GLenum mode)
{
    program->setUniformValue(
        "u_color", QVector4D(color.redF(), color.greenF(), color.blueF(), color.alphaF()));
    gl->glLineWidth(width);
    gl->glVertexAttribPointer(GLuint(locPos), 2, GL_FLOAT, GL_FALSE, 0, lineVertices.data());
    gl->glDrawArrays(mode, 0, GLsizei(lineVertices.size() / 2));
}

// Range rings, the course line (GPS course) and the heading line (compass)
// around the boat, over the chart, its symbols and the program's icons; the
// rings' distances are the first labels placed.
void ChartViewer::Private::drawVessel(const MapContext &view)
{
    const bool rings = settings.IsRangeRingShown();
    const bool course = settings.IsCourseLineShown();
    const bool heading = settings.IsVesselOnMapShown() && vessel.hasHeading;
    if (!vessel.known || !(rings || course || heading))
        return;
    const ChartColors colors = ChartColors::of(style.palette);
    gl->glBindTexture(GL_TEXTURE_2D, white.id);
    program->disableAttributeArray(locUv);
    program->setAttributeValue(locUv, 0.5f, 0.5f);
    // Drawn on the ground, in pixels of the centre's scale: past any edge,
    // the far one of a tilted view too.
    const double reach = 2.0 * std::max(viewWidth, viewHeight)
        * (view.GetTilt() > 0 ? MapContext::kFarDepth : 1.0);
    // The ground point a bearing and a distance away from the boat.
    const auto along = [&](double bearingDeg, double pixels) {
        const double b = bearingDeg * M_PI / 180.0;
        return vesselGround + QPointF(std::sin(b), std::cos(b)) * pixels;
    };
    useGround(true);
    if (course) {
        const QPointF end = along(vessel.courseDeg, reach);
        lineVertices.assign(
            { float(vesselGround.x()), float(vesselGround.y()), float(end.x()), float(end.y()) });
        drawLines(colors.vessel, 2.0f, GL_LINES);
    }
    if (heading) {
        // Dashed, so that it tells itself from the course line where both show.
        lineVertices.clear();
        for (double from = kBoatHalf; from < reach; from += 14.0) {
            const QPointF a = along(vessel.headingDeg, from),
                          b = along(vessel.headingDeg, from + 8);
            lineVertices.insert(lineVertices.end(),
                                { float(a.x()), float(a.y()), float(b.x()), float(b.y()) });
        }
        drawLines(colors.vessel, 2.0f, GL_LINES);
    }
    RoundDistance step;
    if (rings) {
        const double groundPerPixel
            = view.GetResolution() * std::cos(vessel.position.GetLatitude() * M_PI / 180.0);
        step = ringStep(groundPerPixel, std::min(viewWidth, viewHeight),
                        manager->GetGlobalSettings().GetDepthUnit() != eDepthMeters);
        if (step.metres > 0) {
            for (int k = 1; k <= kRangeRings; ++k) {
                const double r = k * step.metres / groundPerPixel;
                lineVertices.clear();
                for (int i = 0; i < kRingSegments; ++i) {
                    const double a = 2 * M_PI * i / kRingSegments;
                    lineVertices.push_back(float(vesselGround.x() + r * std::cos(a)));
                    lineVertices.push_back(float(vesselGround.y() + r * std::sin(a)));
                }
                drawLines(colors.text, 1.0f, GL_LINE_LOOP);
            }
        }
    }
    useGround(false);
    gl->glLineWidth(1.0f);
    program->setUniformValue("u_color", QVector4D(1, 1, 1, 1));
    program->enableAttributeArray(locUv);
    if (rings && step.metres > 0) {
        const double groundPerPixel
            = view.GetResolution() * std::cos(vessel.position.GetLatitude() * M_PI / 180.0);
        // Each ring's distance just outside it, clear of it and of the ring
        // beyond: above the boat on the screen, else below, right, left or
        // on a diagonal, wherever it is wholly on the screen. A ring turned
        // onto the screen is taken as the circle through its point in that
        // direction (a tilted view squashes it).
        const double h = view.GetHeading() * M_PI / 180.0;
        const auto screenOf = [&](const QPointF &ground) {
            double x, y;
            view.ConvertMMToPixel(view.GetCenterMMX() + ground.x() * view.GetResolution(),
                                  view.GetCenterMMY() + ground.y() * view.GetResolution(), x, y);
            return QPointF(x, y);
        };
        static const QPointF directions[8] = { { 0, -1 },
                                               { 0, 1 },
                                               { 1, 0 },
                                               { -1, 0 },
                                               { M_SQRT1_2, -M_SQRT1_2 },
                                               { -M_SQRT1_2, -M_SQRT1_2 },
                                               { M_SQRT1_2, M_SQRT1_2 },
                                               { -M_SQRT1_2, M_SQRT1_2 } };
        for (int k = 1; k <= kRangeRings; ++k) {
            // The texts are made again only when the spacing changes: none per frame.
            if (step.metres != ringLabelMetres) {
                const double value = k * step.metres / step.unitMetres;
                ringLabels[k - 1]
                    = QString::number(value, 'g', 4) + QLatin1Char(' ') + QLatin1String(step.unit);
            }
            const Texture *text = labelTexture(ringLabels[k - 1]);
            const double a = text->width / 2.0, b = text->height / 2.0;
            LabelRequest request { QRectF(), &ringLabels[k - 1], -1, double(k), LabelRequest::Given };
            for (const QPointF &d : directions) {
                // The screen's direction turned back by the heading onto the ground.
                const QPointF onGround(d.x() * std::cos(h) - d.y() * std::sin(h),
                                       -d.x() * std::sin(h) - d.y() * std::cos(h));
                const auto radius = [&](int ring) {
                    return QLineF(vesselPixel,
                                  screenOf(vesselGround
                                           + onGround * (ring * step.metres / groundPerPixel)))
                        .length();
                };
                const double own = radius(k) + 2, beyond = radius(k + 1) - 2;
                // The box's nearest and farthest points from the boat, its
                // centre c pixels out.
                const auto nearest = [&](double c) {
                    return std::hypot(std::max(0.0, std::abs(c * d.x()) - a),
                                      std::max(0.0, std::abs(c * d.y()) - b));
                };
                double c = own;
                while (nearest(c) < own)
                    c += 0.5;
                const double farthest = std::hypot(std::abs(c * d.x()) + a, std::abs(c * d.y()) + b);
                if (k < kRangeRings && farthest > beyond)
                    continue;
                const QPointF centre = vesselPixel + d * c;
                request.given[size_t(request.givenCount++)]
                    = QPointF(std::round(centre.x() - a), std::round(centre.y() - b));
            }
            if (request.givenCount > 0)
                labelRequests.push_back(request);
        }
        ringLabelMetres = step.metres;
    }
}

// A scale bar in the user's unit, bottom right above the program's status
// line: a round distance of 40 to 110 pixels of the ground at the centre
// (a tilted view keeps the flat scale there), its text above the bar.
void ChartViewer::Private::drawScaleBar(const MapContext &view)
{
    const double groundPerPixel
        = view.GetResolution() * std::cos(MMToLatitude(view.GetCenterMMY()) * M_PI / 180.0);
    const RoundDistance step
        = roundDistance(groundPerPixel, 40.0, std::min(110.0, viewWidth * 0.4),
                        manager->GetGlobalSettings().GetDepthUnit() != eDepthMeters);
    if (step.metres <= 0)
        return;
    // The text is made again only when the distance changes: none per frame.
    if (step.metres != scaleBarMetres) {
        scaleBarText = QString::number(step.metres / step.unitMetres, 'g', 4) + QLatin1Char(' ')
            + QLatin1String(step.unit);
        scaleBarMetres = step.metres;
    }
    const Texture *text = labelTexture(scaleBarText);
    const double length = std::round(step.metres / groundPerPixel);
    const double right = viewWidth - 10, barY = viewHeight - 28;
    const double left = right - length;
    const QRectF box(left - 4, barY - text->height - 2, length + 8, text->height + 8);
    const ChartColors colors = ChartColors::of(style.palette);
    const auto fill = [&](const QRectF &r, const QColor &c, double alpha) {
        program->setUniformValue("u_color",
                                 QVector4D(c.redF(), c.greenF(), c.blueF(), float(alpha)));
        const QPointF corners[4] = { r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight() };
        drawQuad(corners, QRectF(0, 0, 1, 1));
    };
    gl->glBindTexture(GL_TEXTURE_2D, white.id);
    fill(box, colors.halo, 0.8);
    fill(QRectF(left, barY, length, 2), colors.text, 1.0);
    fill(QRectF(left, barY - 4, 2, 6), colors.text, 1.0);
    fill(QRectF(right - 2, barY - 4, 2, 6), colors.text, 1.0);
    program->setUniformValue("u_color", QVector4D(1, 1, 1, 1));
    const QRectF label(std::round(right - text->width), barY - text->height, text->width,
                       text->height);
    const QPointF corners[4]
        = { label.topLeft(), label.topRight(), label.bottomLeft(), label.bottomRight() };
    gl->glBindTexture(GL_TEXTURE_2D, text->id);
    drawQuad(corners, QRectF(0, 0, 1, 1));
    labelObstacles.push_back(box);
}

// Whether the depth layer has soundings or holes on screen: the legend explains
// what is there, not a layer that is on somewhere else.
bool ChartViewer::Private::depthInView(const MapContext &view) const
{
    const DepthStyle &d = style.depth;
    if (d.liveState == eLiveOff || !data || !data->depth
        || tileZoomFor(view.GetResolution()) < kDetailZoom)
        return false;
    const double w = view.GetWidth(), h = view.GetHeight(), top = view.GetGroundTop();
    const double corners[4][2] = { { 0, h }, { w, h }, { w, top }, { 0, top } };
    double west = 1e300, east = -1e300, south = 1e300, north = -1e300;
    for (const auto &corner : corners) {
        double mx, my;
        view.ConvertPixelToMM(corner[0], corner[1], mx, my);
        west = std::min(west, mx);
        east = std::max(east, mx);
        south = std::min(south, my);
        north = std::max(north, my);
    }
    if (const auto *holes = data->depth->holes.get()) {
        const QRectF &b = holes->bounds();
        if (b.left() <= east && b.right() >= west && b.top() <= north && b.bottom() >= south)
            return true;
    }
    for (const auto &block : d.liveState == eLiveRecord ? data->depth->record : data->depth->history) {
        const QRectF &b = block->bounds;
        if (b.left() > east || b.right() < west || b.top() > north || b.bottom() < south)
            continue;
        for (const DepthPoint &p : block->points)
            if (p.x >= west && p.x <= east && p.y >= south && p.y <= north)
                return true;
    }
    return false;
}

// While the depth layer shows, what its colours mean in the user's unit:
// the bands from the surface to the deepest colour with round depths
// beside them, the shallow water in its colour and the fishing band's
// edges in theirs, bottom left above the program's status line.
void ChartViewer::Private::drawDepthLegend(const MapContext &view)
{
    const DepthStyle &d = style.depth;
    const QRect box = ChartViewer::DepthLegendBox(QSize(viewWidth, viewHeight), panel);
    if (box.isEmpty() || !depthInView(view))
        return;
    if (!legend.id || !(legendStyle == d) || legendPalette != style.palette
        || legendUnit != style.depthUnit || legendHeight != box.height()) {
        if (legend.id)
            gl->glDeleteTextures(1, &legend.id);
        legendStyle = d;
        legendPalette = style.palette;
        legendUnit = style.depthUnit;
        legendHeight = box.height();
        const ChartColors colors = ChartColors::of(style.palette);
        const int width = box.width(), height = box.height();
        const int top = kLegendTop, bar = height - kLegendTop - kLegendFoot;
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        QColor back = colors.halo;
        back.setAlpha(215);
        p.fillRect(image.rect(), back);
        const auto rowOf = [&](double depthM) { return top + bar * depthM / d.scaleDepthM; };
        for (int y = 0; y < bar; ++y)
            p.fillRect(4, top + y, 14, 1, depthColor(d.scaleDepthM * (y + 0.5) / bar, d));
        p.setRenderHint(QPainter::Antialiasing, true);
        const auto mark = [&](double depthM, QRgb rgb) {
            if (depthM > 0 && depthM < d.scaleDepthM) {
                p.setPen(QPen(QColor::fromRgb(rgb), 2));
                p.drawLine(QPointF(2, rowOf(depthM)), QPointF(20, rowOf(depthM)));
            }
        };
        mark(d.shallowWaterM, kShoalColor);
        if (d.hasBand()) {
            mark(d.minFishM, kFishingColor);
            mark(d.maxFishM, kFishingColor);
        }
        QFont font;
        font.setPixelSize(style.easyView ? 13 : 10);
        font.setBold(true);
        p.setFont(font);
        p.setPen(colors.text);
        const QString unit = QString::fromLatin1(style.depthUnit == eDepthFeet          ? "ft"
                                                     : style.depthUnit == eDepthFathoms ? "fm"
                                                                                        : "m");
        p.drawText(QRectF(4, 2, width - 6, top - 4), Qt::AlignLeft | Qt::AlignVCenter, unit);
        // Round depths of the user's unit, at most five of them.
        const double scale = Converter::ConvertDepth(d.scaleDepthM, eDepthMeters, style.depthUnit);
        double labelStep = 1;
        for (const double nice : { 1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0, 200.0, 500.0 }) {
            labelStep = nice;
            if (scale / nice <= 5)
                break;
        }
        for (double v = 0; v <= scale + 1e-9; v += labelStep) {
            const double y = rowOf(Converter::ConvertDepth(v, style.depthUnit, eDepthMeters));
            p.drawLine(QPointF(18, y), QPointF(22, y));
            p.drawText(QRectF(24, y - 7, width - 26, 14), Qt::AlignLeft | Qt::AlignVCenter,
                       QString::number(v));
        }
        p.end();
        legend = uploadImage(image);
    }
    const QRectF at(box);
    const QPointF corners[4] = { at.topLeft(), at.topRight(), at.bottomLeft(), at.bottomRight() };
    gl->glBindTexture(GL_TEXTURE_2D, legend.id);
    drawQuad(corners, QRectF(0, 0, 1, 1));
    labelObstacles.push_back(at);
}

// ---------------------------------------------------------------- public calls

ChartViewer::ChartViewer(CartridgeManager *manager)
    : d(new Private(this, manager))
{
}

ChartViewer::~ChartViewer()
{
    StopViewer(false);
}

bool ChartViewer::InitContext(GraphicContext3D *context)
{
    if (d->running)
        return false;
    d->context = context;
    return context != nullptr;
}

bool ChartViewer::StartViewer(size_t size, void *buffer, size_t bufferSize)
{
    if (d->running || !d->context || !d->manager)
        return false;
    d->tileLimit = std::max<size_t>(kMinCachedTiles, size / kTileBytes);
    d->userBuffer = buffer;
    d->userBufferSize = buffer ? bufferSize : 0;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->stopping = false;
        d->dirty = true;
        d->overlaysDirty = true;
        d->renderWaiting = false;
        d->renderFinished = false;
        d->requests.clear();
        d->results.clear();
    }
    d->ownerThread = QThread::currentThread();
    d->renderThread = QThread::create([this] { d->renderLoop(); });
    d->renderThread->setObjectName(QStringLiteral("navsdk render"));
    d->context->SetRenderingThread(d->renderThread);
    d->worker = std::thread([this] { d->workerLoop(); });
    d->running = true;
    d->renderThread->start();
    return true;
}

void ChartViewer::StopViewer(bool keepCache)
{
    if (!d->running)
        return;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->stopping = true;
        d->keepCache = keepCache;
        d->cv.notify_all();
        d->workerCv.notify_all();
    }
    {
        // Seen through our own mutex, so that the thread's last callback
        // surely happened before the caller goes on (and may destroy us).
        std::unique_lock<std::mutex> lock(d->mutex);
        d->idleCv.wait(lock, [this] { return d->renderFinished; });
    }
    d->renderThread->wait();
    delete d->renderThread;
    d->renderThread = nullptr;
    d->worker.join();
    d->running = false;
}

bool ChartViewer::IsRunning() const
{
    return d->running;
}

void ChartViewer::SetPanelArea(const QRect &rect)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    if (rect == d->panelArea)
        return;
    d->panelArea = rect;
    d->dirty = true;
    d->cv.notify_all();
}

QRect ChartViewer::DepthLegendBox(const QSize &view, const QRect &panel)
{
    const int bottom = view.height() - kLegendBottomMargin;
    int top = bottom - (kLegendTop + kLegendBar + kLegendFoot);
    const QRect column(kLegendLeft, 0, kLegendWidth, view.height());
    if (!panel.isEmpty() && panel.intersects(column))
        top = std::max(top, panel.bottom() + 1 + kLegendGap);
    if (bottom - top < kLegendTop + kLegendMinBar + kLegendFoot || view.width() < kLegendWidth)
        return QRect();
    return QRect(kLegendLeft, top, kLegendWidth, bottom - top);
}

void ChartViewer::Resize(int width, int height)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->camera.setSize(width, height);
    d->dirty = true;
    d->cv.notify_all();
}

void ChartViewer::SetPosition(const GeographicPosition &pos)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    const GeographicPosition before = d->camera.position();
    d->camera.setPosition(pos);
    if (d->camera.position() != before) {
        // The overlays are drawn in the view's pixels, and billboards are
        // asked for by the view's extent: both are the old view's now.
        d->overlaysDirty = true;
        d->dirty = true;
        d->cv.notify_all();
    }
}

void ChartViewer::SetPosition(const GeographicPosition &pos, double altitude, double heading,
                              double pitch)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    const Camera before = d->camera;
    d->camera.setView(pos, altitude, heading, pitch);
    if (d->camera.position() != before.position() || d->camera.altitude() != before.altitude()
        || d->camera.heading() != before.heading() || d->camera.pitch() != before.pitch()) {
        d->overlaysDirty = true;
        d->dirty = true;
        d->cv.notify_all();
    }
}

GeographicPosition ChartViewer::GetPosition() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->camera.position();
}

void ChartViewer::GetRotation(double &heading, double &pitch) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    heading = d->camera.heading();
    pitch = d->camera.pitch();
}

double ChartViewer::GetDistanceToTargetProjection() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->camera.altitude();
}

double ChartViewer::GetResolution() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->camera.resolution();
}

MapContext ChartViewer::GetMapContext() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->viewContext();
}

void ChartViewer::GetCurrentExtent(GeographicRect &extent) const
{
    extent = GetMapContext().GetGeographicExtents();
}

bool ChartViewer::ConvertPixelToMM(double x, double y, double &mmX, double &mmY) const
{
    // A pixel of the sky of a tilted view shows no place of the chart.
    const MapContext view = GetMapContext();
    view.ConvertPixelToMM(x, y, mmX, mmY);
    return std::isfinite(mmX) && std::isfinite(mmY) && y >= view.GetFarEdge();
}

bool ChartViewer::ConvertMMToPixel(double mmX, double mmY, double &x, double &y) const
{
    GetMapContext().ConvertMMToPixel(mmX, mmY, x, y);
    return std::isfinite(x) && std::isfinite(y);
}

#define NAVSDK_START_MOTION(name, motion)                                                          \
    void ChartViewer::name()                                                                       \
    {                                                                                              \
        std::lock_guard<std::mutex> lock(d->mutex);                                                \
        const qint64 now = d->clock();                                                             \
        d->camera.stop(now);                                                                       \
        d->camera.start(Camera::motion, now);                                                      \
        d->cv.notify_all();                                                                        \
    }
NAVSDK_START_MOTION(StartMovingLeft, Left)
NAVSDK_START_MOTION(StartMovingRight, Right)
NAVSDK_START_MOTION(StartMovingUp, Up)
NAVSDK_START_MOTION(StartMovingDown, Down)
NAVSDK_START_MOTION(StartZoomingIn, ZoomIn)
NAVSDK_START_MOTION(StartZoomingOut, ZoomOut)
#undef NAVSDK_START_MOTION

void ChartViewer::StopAnyCameraMovement()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    if (d->camera.stop(d->clock())) {
        d->dirty = true;
        d->cv.notify_all();
    }
}

bool ChartViewer::IsMoving() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->camera.moving();
}

bool ChartViewer::QuickInfo(double x, double y, int radius, std::vector<MapObject> &objects) const
{
    objects.clear();
    if (!d->manager)
        return false;
    const MapContext view = GetMapContext();
    const auto data = d->manager->GetChartData();
    const double reach = std::max(radius, 0);
    if (y + reach < view.GetFarEdge())
        return false;
    // The chart under the square around the pixel: in perspective, larger
    // toward the horizon.
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (double px : { x - reach, x + reach })
        for (double py : { y - reach, y + reach }) {
            double mx, my;
            view.ConvertPixelToMM(px, py, mx, my);
            minX = std::min(minX, mx);
            maxX = std::max(maxX, mx);
            minY = std::min(minY, my);
            maxY = std::max(maxY, my);
        }
    const QRectF around(minX, minY, maxX - minX, maxY - minY);
    for (const auto &cartridge : data->cartridges)
        for (const ChartTile &tile : cartridge->tiles) {
            if (!tile.bounds.intersects(around) && !tile.bounds.contains(around.center()))
                continue;
            for (const Feature &f : tile.features) {
                if (f.kind != eKindObject && f.kind != eKindSounding)
                    continue;
                double px, py;
                view.ConvertMMToPixel(f.points.front().x(), f.points.front().y(), px, py);
                const double distance = std::hypot(px - x, py - y);
                if (distance > reach)
                    continue;
                MapObject object;
                object.type = f.kind == eKindObject ? EObjectType(f.objectType) : eObjectGeneric;
                object.name = f.name.isEmpty() && f.kind == eKindSounding
                    ? QStringLiteral("Sounding")
                    : f.name;
                if (f.kind == eKindSounding)
                    object.description = QStringLiteral("%1 m").arg(f.value / 100.0, 0, 'f', 1);
                else if (f.value > 0)
                    object.object = cartridge->objects[size_t(f.value) - 1];
                if (object.object)
                    object.description = object.object->GetDescription();
                object.position.SetMM(f.points.front().x(), f.points.front().y());
                object.distance = distance;
                objects.push_back(object);
            }
        }
    std::stable_sort(objects.begin(), objects.end(), [](const MapObject &a, const MapObject &b) {
        return a.distance < b.distance;
    });
    return !objects.empty();
}

void ChartViewer::RefreshExternalLayerGroup(EExtLayerGroup, const GeographicRect &extent)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    if (!extent.IsEmpty() && !extent.Intersects(d->viewContext().GetGeographicExtents()))
        return;
    d->overlaysDirty = true;
    d->dirty = true;
    d->cv.notify_all();
}

ChartSettings *ChartViewer::GetChartSettings()
{
    return &d->settings;
}

CartridgeManager *ChartViewer::GetCartridgeManager() const
{
    return d->manager;
}

unsigned long ChartViewer::GetFrameCount() const
{
    return d->frames;
}

bool ChartViewer::WaitForIdle(int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(d->mutex);
    return d->idleCv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] {
        return !d->running
            || (d->renderWaiting && !d->dirty && !d->camera.moving() && d->results.empty()
                && d->requests.empty() && !d->workerBusy);
    });
}

size_t ChartViewer::GetTileCacheBytes() const
{
    return d->cachedTiles * size_t(kTileBytes);
}

size_t ChartViewer::GetTileCacheLimit() const
{
    return d->tileLimit * size_t(kTileBytes);
}

void ChartViewer::SetClock(std::function<qint64()> clock)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->clock = std::move(clock);
}

bool ChartViewer::RenderExternalLayerGroup(EExtLayerGroup, const MapContext &, NavImage &)
{
    return false;
}

bool ChartViewer::GetOemBillboards(const MapContext &, std::vector<OemBillboard> &)
{
    return false;
}

NavImage ChartViewer::GetOemBillboardImage(const OemBillboardKey &)
{
    return NavImage();
}

bool ChartViewer::GetDrawingObjects(const MapContext &, std::vector<DrawingObject> &)
{
    return false;
}

bool ChartViewer::RenderRadarLayer(const MapContext &, NavImage &)
{
    return false;
}

} // namespace navsdk
