// The chart engine's demo: opens the world, zooms smoothly into Mille Lacs
// and Biscayne Bay, with a route drawn as an overlay and waypoints as
// billboards, all through the calls the map system makes.
//
//   navsdk-demo [--resources DIR] [--screenshots DIR] [--measure] [--objects DATE]
//               [--soundings DIR]
//
// --screenshots saves the world, the Great Lakes, Mille Lacs, Biscayne Bay,
// Miami harbour (its stations, sample port and photo) and the Tampa Bay
// entrance (its current stations) in the three palettes and quits; --measure prints frame rates,
// the render thread's CPU use while the chart is still, the tile cache and load times.
// --objects lists what QuickInfo finds on the Miami and Tampa Bay cartridges
// for a day (yyyy-MM-dd): stations with their predictions, sun and moon,
// the sample port, photo and object; then quits.
// --soundings records a generated survey (sample data, not for navigation)
// into a depth log in DIR and starts by showing its depth layer; with
// --measure, also the time from the depth settings to the survey drawn.
#include "navsdk/cartridgemanager.h"
#include "navsdk/chartviewer.h"
#include "navsdk/depthinfocollection.h"
#include "navsdk/tidedatabase.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <cstdio>
#include <functional>
#include <mutex>
#include <unistd.h>

using namespace navsdk;

namespace {

// The program's side of the GL context, as the map system provides it.
class DemoContext : public GraphicContext3D
{
public:
    // The context takes the window's requested format; it is only made current later, through
    // MakeCurrent.
    explicit DemoContext(QWindow *window)
        : m_window(window)
    {
        m_context.setFormat(window->requestedFormat());
        m_context.create();
    }
    bool MakeCurrent() override { return m_context.makeCurrent(m_window); }
    void DoneCurrent() override { m_context.doneCurrent(); }
    void Swap() override { m_context.swapBuffers(m_window); }
    // The context is released before it moves, because a Qt context may only be current on its own
    // thread. Nothing happens if it is already on the target thread.
    void SetRenderingThread(QThread *thread) override
    {
        if (m_context.thread() == thread)
            return;
        m_context.doneCurrent();
        m_context.moveToThread(thread);
    }
    QThread *GetRenderingThread() const override { return m_context.thread(); }
    // Reporting a movable context lets the viewer hand it to its rendering thread through
    // SetRenderingThread.
    bool IsContextMovable() const override { return true; }

private:
    QWindow *m_window;
    QOpenGLContext m_context;
};

struct Waypoint
{
    const char *name;
    double lat, lon;
};

// A route and its waypoints near each chart.
const Waypoint kRoute[] = {
    { "Ramp", 46.2303, -93.7846 },     { "Rock pile", 46.2475, -93.7020 },
    { "Mud flat", 46.2197, -93.6208 }, { "Camp", 46.2415, -93.5510 },
    { "Marina", 25.7706, -80.1846 },   { "Channel", 25.7490, -80.1600 },
    { "Key", 25.6900, -80.1620 },      { "Reef", 25.6010, -80.1500 },
};

class DemoViewer : public ChartViewer
{
public:
    // The 19 x 19 icon is drawn once: a transparent background and a filled disc with a white
    // outline. It is then returned for every waypoint billboard.
    explicit DemoViewer(CartridgeManager *manager)
        : ChartViewer(manager)
    {
        m_icon = QImage(19, 19, QImage::Format_ARGB32);
        m_icon.fill(Qt::transparent);
        QPainter p(&m_icon);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(QColor(0xd0, 0x20, 0x60));
        p.drawEllipse(QRectF(2, 2, 15, 15));
    }
    // The viewer is stopped in the destructor body, while the icon and capture state its callbacks
    // read still exist.
    ~DemoViewer() override { StopViewer(false); }

    // Called from FrameEnd after every frame; main only sets it before drawing and touches atomics
    // from it.
    std::function<void()> onFrame;

    // Saves the next finished frame (every tile in, nothing moving) as a
    // picture of size pixels at path; captured() says when it is written.
    void capture(const QString &path, const QSize &size)
    {
        // The mutex is needed because FrameComplete reads and clears these on the thread where the
        // GL context is current.
        std::lock_guard<std::mutex> lock(m_captureMutex);
        m_capturePath = path;
        m_captureSize = size;
    }
    bool captured() const
    {
        std::lock_guard<std::mutex> lock(m_captureMutex);
        // An empty path means no capture is pending, so this is true after the frame is saved, and
        // also before any capture was asked for.
        return m_capturePath.isEmpty();
    }

protected:
    void FrameEnd() override
    {
        if (onFrame)
            onFrame();
    }
    // Only does work while a capture is pending. It then reads back m_captureSize pixels from the
    // framebuffer of the current context.
    void FrameComplete() override
    {
        std::lock_guard<std::mutex> lock(m_captureMutex);
        if (m_capturePath.isEmpty())
            return;
        // RGBA8888 has the byte order of GL_RGBA with unsigned bytes, so glReadPixels can fill
        // image.bits() directly.
        QImage image(m_captureSize, QImage::Format_RGBA8888);
        QOpenGLContext::currentContext()->functions()->glReadPixels(
            0, 0, image.width(), image.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
        // GL returns the bottom row first, so the image is flipped vertically; RGB888 drops the
        // alpha channel before saving.
        image.mirrored().convertToFormat(QImage::Format_RGB888).save(m_capturePath);
        // Clearing the path reports the capture as done and keeps the next frame from being saved
        // again.
        m_capturePath.clear();
    }
    bool RenderExternalLayerGroup(EExtLayerGroup group, const MapContext &context,
                                  NavImage &image) override
    {
        // Only the overlay group is drawn here; false tells the viewer nothing was drawn for the
        // other groups.
        if (group != eExtLayerGroupOverlay)
            return false;
        // The QImage wraps the viewer's own pixels and stride without copying, so painting goes
        // straight into the layer.
        QImage target(static_cast<uchar *>(image.GetPixels()), image.GetWidth(), image.GetHeight(),
                      image.GetBytesPerLine(), QImage::Format_RGB16);
        // No antialiasing: edges blended with the see-through magenta would show.
        QPainter painter(&target);
        painter.setPen(
            QPen(QColor(0xff, 0x70, 0x00), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Two legs of four waypoints each: kRoute[0..3] on Mille Lacs and kRoute[4..7] on Biscayne
        // Bay.
        for (int leg = 0; leg < 2; ++leg) {
            QPainterPath path;
            for (int i = 0; i < 4; ++i) {
                double x, y;
                // Converted with this frame's map context, so the path matches the chart drawn
                // under it.
                context.ConvertLatLonToPixel(kRoute[leg * 4 + i].lat, kRoute[leg * 4 + i].lon, x,
                                             y);
                if (i == 0)
                    path.moveTo(x, y);
                else
                    path.lineTo(x, y);
            }
            painter.drawPath(path);
        }
        return true;
    }
    bool GetOemBillboards(const MapContext &context, std::vector<OemBillboard> &out) override
    {
        // Only waypoints inside the current view's extent are reported as billboards.
        const GeographicRect extent = context.GetGeographicExtents();
        for (const Waypoint &w : kRoute) {
            const GeographicPosition pos(w.lat, w.lon);
            if (extent.Contains(pos))
                out.push_back({ 5, 12, pos, QString::fromUtf8(w.name), 3 });
        }
        return true;
    }
    NavImage GetOemBillboardImage(const OemBillboardKey &) override
    {
        // Every key gets the same icon. Its pixels belong to m_icon, which lives as long as the
        // viewer.
        return NavImage(m_icon.width(), m_icon.height(), eImageARGB32, m_icon.bits());
    }

private:
    QImage m_icon;
    mutable std::mutex m_captureMutex;
    QString m_capturePath;
    QSize m_captureSize;
};

// CPU seconds of the thread named name (Linux), or -1.
double threadCpuSeconds(const QString &name)
{
    // Every thread of this process has a directory here; the one whose comm file holds name is
    // used.
    for (const QString &task :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (!comm.open(QIODevice::ReadOnly) || QString::fromUtf8(comm.readAll()).trimmed() != name)
            continue;
        QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(task));
        if (!stat.open(QIODevice::ReadOnly))
            return -1;
        // Fields after the command's closing parenthesis; utime and stime are the 12th and 13th.
        const QByteArray text = stat.readAll();
        // The command name in stat sits in parentheses and may contain spaces, so splitting starts
        // two characters after the last ')'. Index 0 is then the state field. The tick sum is
        // divided by clock ticks per second: 250 ticks at 100 per second is 2.5 s.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            return -1;
        return (fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
    }
    // No thread has that name.
    return -1;
}

// Runs steps one after the other, each when the last reports done.
class Script : public QObject
{
public:
    using Step = std::function<bool()>; // true when finished
    // Steps must all be added before run(); they run in the order added.
    void add(Step step) { m_steps.push_back(std::move(step)); }
    void wait(int ms)
    {
        // The timer is shared by copies of the step and started on its first call, so the wait
        // counts from when the step is reached, not from when it is added.
        auto start = std::make_shared<QElapsedTimer>();
        add([start, ms] {
            if (!start->isValid())
                start->start();
            return start->elapsed() >= ms;
        });
    }
    void run()
    {
        // Every 20 ms, runs as many consecutive steps as report done; an unfinished step stops the
        // tick and is called again on the next one. Once all are done the application quits, so a
        // script with no steps quits on the first tick.
        m_timer.callOnTimeout([this] {
            while (m_next < m_steps.size() && m_steps[m_next]())
                ++m_next;
            if (m_next == m_steps.size())
                QGuiApplication::quit();
        });
        m_timer.start(20);
    }

private:
    std::vector<Step> m_steps;
    // Index of the first step that has not yet reported done.
    size_t m_next = 0;
    QTimer m_timer;
};

} // namespace

// Prints one station for the day: the value at local noon, the day's events, the size of the day's
// curve, then sun and moon times, all formatted in the station's time zone.
void printStation(const StationObject &station, const QDate &day)
{
    const TideStation *s = station.GetStation();
    const QString units = station.GetUnits();
    QDateTime noon(day, QTime(12, 0), s->timeZone());
    double value = 0;
    if (station.GetSinglePrediction(noon, value))
        std::printf("    at 12:00 %s: %.2f %s\n", qPrintable(s->timeZone().id()), value,
                    qPrintable(units));
    QVector<TideEvent> events;
    station.GetDailyEvents(day, events);
    static const char *const names[]
        = { "High", "Low", "Max flood", "Max ebb", "Slack, flood begins", "Slack, ebb begins" };
    for (const TideEvent &e : events)
        std::printf("    %-20s %s %6.2f %s\n", names[e.type],
                    qPrintable(s->FormatTime(QDateTime::fromMSecsSinceEpoch(e.timeMs, Qt::UTC))),
                    e.value, qPrintable(units));
    QVector<QPointF> curve;
    station.GetDailyPrediction(day, curve);
    std::printf("    day curve: %d samples\n", curve.size());
    std::printf("    sunrise %s  sunset %s  moonrise %s  moonset %s\n",
                qPrintable(s->FormatTime(station.GetSunriseTime(day))),
                qPrintable(s->FormatTime(station.GetSunsetTime(day))),
                qPrintable(s->FormatTime(station.GetMoonriseTime(day))),
                qPrintable(s->FormatTime(station.GetMoonsetTime(day))));
}

void printObject(const MapObject &found, const QDate &day)
{
    // Indexed by found.type, so the order must match the object type values from port to generic.
    static const char *const kinds[] = { "Port", "Tide", "Current", "Photo", "Generic" };
    std::printf("%s: %s (%.4f, %.4f)\n", kinds[found.type], qPrintable(found.name),
                found.position.GetLatitude(), found.position.GetLongitude());
    const ChartObject *object = found.object.get();
    // An entry without a chart object prints only its heading line.
    if (!object)
        return;
    std::printf("    %s\n", qPrintable(object->GetDescription()));
    if (object->GetStationObject().IsValid())
        printStation(object->GetStationObject(), day);
    for (const QString &line : object->GetAttributeDetails())
        std::printf("    attribute: %s\n", qPrintable(line));
    if (found.type == eObjectPort) {
        std::printf("    port: %s\n", qPrintable(object->GetMainPortName()));
        for (const QString &line : object->GetPortServices())
            std::printf("    service: %s\n", qPrintable(line));
        for (const QString &line : object->GetDockageAttributes())
            std::printf("    dockage: %s\n", qPrintable(line));
        // The book is taken by copy so its section cursor can be advanced. The do-while prints the
        // current section before the first call to GetNextSection, then stops when that returns
        // false.
        for (PilotBook book : object->GetPilotBooks()) {
            std::printf("    pilot book \"%s\", %d sections:\n", qPrintable(book.GetTitle()),
                        book.GetSectionCount());
            do
                std::printf("      [status %d] %s\n", book.GetCurrentSectionStatus(),
                            qPrintable(book.GetCurrentSection()));
            while (book.GetNextSection());
        }
        for (const auto &photo : object->GetPhotos())
            std::printf("    photo: %s\n", qPrintable(photo->GetName()));
    }
    if (found.type == eObjectPhoto) {
        const QImage image = object->GetImage();
        std::printf("    image %d x %d, viewed towards %d degrees\n", image.width(), image.height(),
                    object->GetViewDirection());
    }
}

// Everything QuickInfo finds over each cartridge's area, as the information
// view would list it.
int printObjects(CartridgeManager &manager, const QDate &day)
{
    // A missing or unparsable date exits with code 2.
    if (!day.isValid()) {
        std::fprintf(stderr, "--objects needs a date, yyyy-MM-dd\n");
        return 2;
    }
    ChartViewer viewer(&manager);
    viewer.Resize(800, 480);
    const struct
    {
        const char *name;
        GeographicPosition centre;
        double altitude;
    } areas[] = { { "Miami / Biscayne Bay", GeographicPosition(25.65, -80.25), 9.0e4 },
                  { "Tampa Bay entrance", GeographicPosition(27.61, -82.70), 3.5e4 } };
    for (const auto &area : areas) {
        std::printf("== %s, %s ==\n", area.name, qPrintable(day.toString(Qt::ISODate)));
        viewer.SetPosition(area.centre, area.altitude, 0, 0);
        std::vector<MapObject> found;
        // Queried at the centre pixel of the 800 x 480 view, after placing the camera over each
        // area.
        viewer.QuickInfo(400, 240, 480, found);
        for (const MapObject &object : found)
            if (object.object)
                printObject(object, day);
    }
    return 0;
}

int main(int argc, char **argv)
{
    QSurfaceFormat format;
    // An OpenGL ES 2.0 default format, set before QGuiApplication so the window and context
    // created later use it.
    format.setRenderableType(QSurfaceFormat::OpenGLES);
    format.setVersion(2, 0);
    format.setDepthBufferSize(24); // the bottom in relief hides itself
    QSurfaceFormat::setDefaultFormat(format);
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({ { "resources", "chart resource directory", "dir", NAVSDK_DEMO_RESOURCES },
                        { "screenshots", "save screenshots into dir and quit", "dir" },
                        { "measure", "print frame rates, CPU use and load times" },
                        { "objects", "list the chart objects of a day and quit", "date" },
                        { "soundings", "record a sample survey into dir and show it", "dir" } });
    parser.process(app);

    // Start-up as the map system does it.
    CartridgeManager manager;
    const QString resources = parser.value("resources");
    QElapsedTimer clock;
    // Non-zero means the resource directory could not be used.
    if (manager.InitResources(resources) != 0) {
        std::fprintf(stderr, "no resources in %s\n", qPrintable(resources));
        return 1;
    }
    clock.start();
    // The world map is added first and timed; its result is checked only after the chartlets are
    // loaded.
    const int world
        = manager.AddCartridge(resources + "/WorldMap", eLocationWorldMap, QString(20, '0'));
    const double worldMs = clock.nsecsElapsed() / 1e6;
    QStringList loadTimes { QStringLiteral("world %1 ms").arg(worldMs, 0, 'f', 1) };
    for (const QString &name :
         { QStringLiteral("MilleLacs"), QStringLiteral("Biscayne"), QStringLiteral("TampaBay") }) {
        // Restarted for each chartlet; their results are not checked, only timed.
        clock.restart();
        // Each chartlet on its own, to time it; the map system adds the folder.
        manager.AddCartridge(resources + "/Chartlets/" + name, eLocationChartlets,
                             QString(20, '0'));
        loadTimes
            << QStringLiteral("%1 %2 ms").arg(name).arg(clock.nsecsElapsed() / 1e6, 0, 'f', 2);
    }
    if (world != 0) {
        std::fprintf(stderr, "world map refused (%d)\n", world);
        return 1;
    }
    manager.SetSystemInformation("Ordo GPS", "Ordo GPS", "21.01.18.15.00", "Korvane");
    manager.SetSystemMode(0);
    // The object listing returns here, before any window or context exists.
    if (parser.isSet("objects"))
        return printObjects(manager, QDate::fromString(parser.value("objects"), Qt::ISODate));

    QWindow window;
    window.setSurfaceType(QSurface::OpenGLSurface);
    window.setFormat(format);
    window.resize(800, 480);
    window.setTitle(QStringLiteral("Chart engine demo"));
    window.show();
    // Drawing starts once the window is on screen.
    QElapsedTimer exposure;
    exposure.start();
    // Waits up to 3 s for the window to be exposed, processing events in 50 ms slices.
    while (!window.isExposed() && exposure.elapsed() < 3000)
        QGuiApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    DemoContext context(&window);
    DemoViewer viewer(&manager);
    // The context is handed over before StartViewer.
    viewer.InitContext(&context);
    const int w = 800, h = 480;
    // 16 bytes per pixel: 800 x 480 x 16 = 6 144 000 bytes, passed with its size. StartViewer's
    // first argument is 32 bytes per pixel, 12 288 000.
    std::vector<char> buffer(size_t(16) * w * h);
    viewer.StartViewer(size_t(32) * w * h, buffer.data(), buffer.size());
    viewer.Resize(w, h);

    // Atomic because they are written from the viewer's frame callback and read by script steps on
    // the main thread.
    std::atomic<int> frames { 0 };
    QElapsedTimer sinceStart;
    sinceStart.start();
    std::atomic<qint64> lastFrameNs { 0 };
    viewer.onFrame = [&] {
        lastFrameNs = sinceStart.nsecsElapsed();
        ++frames;
    };

    const GeographicPosition milleLacs(46.24, -93.65), biscayne(25.66, -80.22);
    Script script;
    // Each helper below only appends steps; nothing moves until script.run().
    auto setView = [&](GeographicPosition pos, double altitude, double heading = 0,
                       double pitch = 0) {
        script.add([&viewer, pos, altitude, heading, pitch] {
            viewer.SetPosition(pos, altitude, heading, pitch);
            return true;
        });
    };
    // Polled every tick with a zero wait until the viewer reports idle.
    auto settle = [&] { script.add([&viewer] { return viewer.WaitForIdle(0); }); };
    // Zooming stops at the first tick where the distance is at or below altitude, so it may
    // overshoot by up to one 20 ms tick.
    auto zoomTo = [&](double altitude) {
        script.add([&viewer] {
            viewer.StartZoomingIn();
            return true;
        });
        script.add([&viewer, altitude] {
            if (viewer.GetDistanceToTargetProjection() > altitude)
                return false;
            viewer.StopAnyCameraMovement();
            return true;
        });
    };

    // Saves the first finished frame drawn from now on as path: the camera
    // is nudged (its heading and lean kept) so that a frame is drawn, with
    // the overlays asked for again.
    auto capture = [&](const QString &path) {
        // A capture waits until the viewer is idle. It then asks for the next finished frame,
        // redraws the overlay and stretches the distance by one millionth (24 000 m becomes 24
        // 000.024 m). The last step waits until that frame is saved.
        settle();
        script.add([&window, &viewer, path] {
            viewer.capture(path, window.size() * window.devicePixelRatio());
            viewer.RefreshExternalLayerGroup(eExtLayerGroupOverlay, GeographicRect());
            double heading = 0, pitch = 0;
            viewer.GetRotation(heading, pitch);
            viewer.SetPosition(viewer.GetPosition(),
                               viewer.GetDistanceToTargetProjection() * 1.000001, heading, pitch);
            return true;
        });
        script.add([&viewer] { return viewer.captured(); });
    };
    // Saves dir/name.png, drawn with the settings apply makes (undo puts
    // them back afterwards).
    auto shot = [&](const QString &dir, const QString &name, std::function<void()> apply,
                    std::function<void()> undo) {
        // Each shot is three steps: apply, capture, undo; the undo runs only after the picture is
        // written.
        script.add([apply] {
            apply();
            return true;
        });
        capture(QStringLiteral("%1/%2.png").arg(dir, name));
        script.add([undo] {
            undo();
            return true;
        });
    };
    // The settings are taken once and captured by reference in the shot lambdas.
    ChartSettings &chart = *viewer.GetChartSettings();

    // A sample survey on Mille Lacs, recorded as the map system does it: lanes
    // 10 m apart over a made-up bowl, a sounding every second at 1 m/s.
    DepthInfoCollectionWidget collection(manager);
    const GeographicPosition survey(46.2445, -93.6535);
    if (parser.isSet("soundings")) {
        const QString logs = parser.value("soundings");
        QDir().mkpath(logs);
        collection.SetLogDirectory(logs);
        collection.AddRecordingInformation(eRecordingVessel,
                                           QStringLiteral("sample data - not for navigation"));
        collection.AddRecordingInformation(eRecordingFrequency, 200);
        collection.AddPointField(ePointFixQuality, 1);
        collection.EnableRecording(true);
        QDateTime time(QDate(2026, 1, 17), QTime(8, 0), Qt::UTC);
        const double metresPerDegree = 111320.0;
        // 10 000 soundings on 100 lanes of 100 steps. Odd lanes run back (99 - step), so the track
        // zigzags over east and north offsets from -500 to +490 m. For i = 150: lane 1, step 50,
        // east (99 - 50) * 10 - 500 = -10, north -490.
        for (int i = 0; i < 10000; ++i, time = time.addSecs(1)) {
            const int lane = i / 100, step = i % 100;
            const double east = (lane % 2 ? 99 - step : step) * 10.0 - 500,
                         north = lane * 10.0 - 500;
            // The bowl is centred 120 m west and 80 m north of the survey point, with a radius of
            // 650 m, plus a sine ripple of up to 1.5 m. At the centre r = 0 and depth = 2 + 14 +
            // 1.5 * sin(-1.33), about 14.5 m. Depths are kept at 0.5 m or more below.
            const double r = std::hypot(east + 120, north - 80) / 650;
            const double depth = 2 + 14 * std::max(0.0, 1 - r * r) + std::sin(east / 90) * 1.5;
            // Metres become degrees: north / 111 320, and east divided further by cos(46.24
            // degrees), about 0.69, so 10 m east is about 0.00013 degrees.
            manager.SetGPSPositionAndTime(
                GeographicPosition(survey.GetLatitude() + north / metresPerDegree,
                                   survey.GetLongitude()
                                       + east / (metresPerDegree * std::cos(46.24 * M_PI / 180))),
                time, 0, std::max(0.5, depth));
        }
        // Recording is turned off before the depth layer is shown in history mode.
        collection.EnableRecording(false);
        viewer.GetChartSettings()->SetSonarChartLiveState(eLiveHistory);
        viewer.GetChartSettings()->SetSonarChartLiveColor(0x20000000);
        viewer.GetChartSettings()->SetSonarChartLiveMinDepth(20);
        setView(survey, 2600);
        settle();
        if (parser.isSet("screenshots")) {
            const QString dir = parser.value("screenshots");
            // Empty apply and undo give a plain picture of the survey.
            shot(dir, QStringLiteral("millelacs-soundings-day"), [] {}, [] {});
            // The depth settings on the survey: shallow water under 4 m, a
            // fishing band from 8 to 12 m, then the lowest density.
            shot(
                dir, QStringLiteral("setting-shallow-fishing"),
                [&chart] {
                    chart.SetShallowWater(4);
                    chart.SetMinFishingRange(8);
                    chart.SetMaxFishingRange(12);
                },
                [&chart] {
                    chart.SetShallowWater(0);
                    chart.SetMinFishingRange(0);
                    chart.SetMaxFishingRange(0);
                });
            shot(
                dir, QStringLiteral("setting-density-low"),
                [&chart] { chart.SetSonarChartDensity(eDensityLow); },
                [&chart] { chart.SetSonarChartDensity(eDensityVeryHigh); });
        } else {
            // Without screenshots the survey stays on screen for 4 s before the rest of the
            // script.
            script.wait(4000);
        }
    }

    if (parser.isSet("screenshots")) {
        const QString dir = parser.value("screenshots");
        struct Scene
        {
            const char *name;
            GeographicPosition pos;
            double altitude;
        };
        const Scene scenes[] = { { "world", GeographicPosition(30, -40), 2.6e7 },
                                 { "greatlakes", GeographicPosition(45.0, -85.0), 1.6e6 },
                                 { "millelacs", GeographicPosition(46.24, -93.66), 2.4e4 },
                                 { "biscayne", GeographicPosition(25.68, -80.22), 3.6e4 },
                                 { "miamiharbour", GeographicPosition(25.768, -80.150), 3.5e3 },
                                 { "tampabay", GeographicPosition(27.615, -82.70), 1.8e4 } };
        const char *palettes[] = { "day", "night", "bright" };
        // Every scene in each of the three palettes. The index is cast to EChartPalette, so its
        // order must match the palettes array.
        for (int palette = 0; palette < 3; ++palette)
            for (const Scene &scene : scenes) {
                script.add([&manager, palette] {
                    manager.GetGlobalSettings().SetChartPalette(EChartPalette(palette));
                    return true;
                });
                setView(scene.pos, scene.altitude);
                capture(QStringLiteral("%1/%2-%3.png").arg(dir, scene.name, palettes[palette]));
            }
        // The day palette is restored for the settings pictures that follow.
        script.add([&manager] {
            manager.GetGlobalSettings().SetChartPalette(ePaletteDay);
            return true;
        });
        // The boat off Mille Lacs' west shore heading north-east, with its rings
        // and course line; then the settings that change the chart objects.
        const GeographicPosition boat(46.235, -93.72);
        setView(boat, 5000);
        shot(
            dir, QStringLiteral("setting-rings-course"),
            [&manager, &chart, boat] {
                // The 45 is the north-east course the comment above describes; the last argument
                // is the depth, as in the survey.
                manager.SetGPSPositionAndTime(boat, QDateTime::currentDateTimeUtc(), 45, 0);
                chart.ShowRangeRing(true);
                chart.ShowCourseLine(true);
            },
            [&chart] {
                chart.ShowRangeRing(false);
                chart.ShowCourseLine(false);
            });
        const GeographicPosition harbour(25.768, -80.150);
        setView(harbour, 3.5e3);
        shot(
            dir, QStringLiteral("setting-easy-view"),
            [&chart] { chart.SetEasyViewMode(MapContext(), true); },
            [&chart] { chart.SetEasyViewMode(MapContext(), false); });
        shot(
            dir, QStringLiteral("setting-symbols-international"),
            [&chart] { chart.SetPresentationMode(eSymbolInternational); },
            [&chart] { chart.SetPresentationMode(eSymbolUSA); });
        setView(GeographicPosition(27.615, -82.70), 1.8e4);
        shot(
            dir, QStringLiteral("setting-dynamic-icons"), [&chart] { chart.SetDynamicIcons(true); },
            [&chart] { chart.SetDynamicIcons(false); });
        // "3D": Miami harbour leaning 60 degrees (pitch 270 + 60) with the
        // boat's rings, and Biscayne Bay leaning 80 under the sky.
        const auto threeD = [&](const char *name, GeographicPosition pos, double altitude,
                                double pitch) {
            setView(pos, altitude, 0, pitch);
            shot(
                dir, QString::fromLatin1(name),
                [&chart, &manager, pos] {
                    manager.SetGPSPositionAndTime(pos, QDateTime::currentDateTimeUtc(), 20, 0);
                    chart.ShowRangeRing(true);
                    chart.ShowCourseLine(true);
                    chart.Show2DChart(false);
                },
                [&chart] {
                    chart.ShowRangeRing(false);
                    chart.ShowCourseLine(false);
                    chart.Show2DChart(true);
                });
        };
        // Pitch 330 is 270 + 60, leaning 60 degrees; 350 below leans 80.
        threeD("setting-3d-harbour", GeographicPosition(25.76, -80.155), 3.5e3, 330);
        threeD("setting-3d-horizon", GeographicPosition(25.60, -80.25), 2.0e4, 350);
    } else if (parser.isSet("measure")) {
        // The first step runs begin and notes the frame count and time. The second waits ms, runs
        // end and prints the rate: 150 frames in 3000 ms print 50.0.
        auto fps = [&](const char *what, int ms, std::function<void()> begin,
                       std::function<void()> end) {
            auto start = std::make_shared<QElapsedTimer>();
            auto first = std::make_shared<int>(0);
            script.add([=, &frames] {
                begin();
                *first = frames;
                start->start();
                return true;
            });
            script.add([=, &frames] {
                if (start->elapsed() < ms)
                    return false;
                end();
                std::printf("%-34s %6.1f frames/s\n", what,
                            (frames - *first) * 1000.0 / start->elapsed());
                return true;
            });
        };
        // Three seconds of continuous rightward movement, measured by fps.
        auto pan = [&](const char *what) {
            fps(
                what, 3000, [&] { viewer.StartMovingRight(); },
                [&] { viewer.StopAnyCameraMovement(); });
        };
        setView(GeographicPosition(30, -40), 2.6e7);
        settle();
        pan("world view, panning");
        setView(GeographicPosition(25.68, -80.22), 3.6e4);
        settle();
        pan("Miami cartridge view, panning");
        setView(GeographicPosition(25.68, -80.22), 2.0e6);
        settle();
        fps(
            "zooming into Biscayne Bay", 3000, [&] { viewer.StartZoomingIn(); },
            [&] { viewer.StopAnyCameraMovement(); });
        // The same in 3D, leaning 60 and 80 degrees from straight down.
        for (double pitch : { 330.0, 350.0 }) {
            // The 2D chart is turned off for each pitch and back on at the end of its round.
            script.add([&chart] {
                chart.Show2DChart(false);
                return true;
            });
            // 350 (80 degrees) is the steep round, 330 (60 degrees) the other.
            const bool steep = pitch > 340;
            setView(GeographicPosition(30, -40), 2.6e7, 0, pitch);
            settle();
            pan(steep ? "3D 80 deg, world view, panning" : "3D 60 deg, world view, panning");
            setView(GeographicPosition(25.68, -80.22), 3.6e4, 0, pitch);
            settle();
            pan(steep ? "3D 80 deg, Miami, panning" : "3D 60 deg, Miami, panning");
            setView(GeographicPosition(25.68, -80.22), 2.0e6, 0, pitch);
            settle();
            fps(
                steep ? "3D 80 deg, zooming into Biscayne" : "3D 60 deg, zooming into Biscayne",
                3000, [&] { viewer.StartZoomingIn(); }, [&] { viewer.StopAnyCameraMovement(); });
            script.add([&chart] {
                chart.Show2DChart(true);
                return true;
            });
        }
        // From a setting's change to the first frame that shows it: range
        // rings (drawn in the frame) and shallow water (every tile redrawn).
        auto settingToFrame = [&](const char *what, std::function<void()> apply) {
            // Shared pointers let both steps' copies of the lambda see the same start values.
            auto startNs = std::make_shared<qint64>(0);
            auto first = std::make_shared<int>(0);
            script.add([=, &frames, &sinceStart] {
                *first = frames;
                *startNs = sinceStart.nsecsElapsed();
                apply();
                return true;
            });
            // The last frame once everything is drawn (tiles come in over several).
            script.add([=, &frames, &viewer, &lastFrameNs] {
                // Waits for at least one new frame and an idle viewer, then reports the time of
                // the last frame drawn. A start at 1.000 s and a last frame at 1.085 s print 85.0
                // ms.
                if (frames == *first || !viewer.WaitForIdle(0))
                    return false;
                std::printf("%-34s %6.1f ms to the chart\n", what,
                            (lastFrameNs - *startNs) / 1e6);
                return true;
            });
        };
        if (parser.isSet("soundings")) {
            // The depth layer's settings over the survey's 10 000 soundings.
            setView(survey, 2600);
            settle();
            settingToFrame("fishing band 8-12 m (survey)", [&] {
                chart.SetMinFishingRange(8);
                chart.SetMaxFishingRange(12);
            });
            settingToFrame("density low (survey)", [&] { chart.SetSonarChartDensity(eDensityLow); });
        }
        setView(milleLacs, 5.0e4);
        settle();
        settingToFrame("range rings on", [&] {
            manager.SetGPSPositionAndTime(milleLacs, QDateTime::currentDateTimeUtc(), 0, 0);
            chart.ShowRangeRing(true);
        });
        settingToFrame("shallow water 3 m (all tiles)", [&] { chart.SetShallowWater(3); });
        settingToFrame("easy view on (all tiles)",
                       [&] { chart.SetEasyViewMode(MapContext(), true); });
        settle();
        // Shared so the start step and the report step see the same CPU time, timer and frame
        // count.
        auto cpu = std::make_shared<double>(0);
        auto still = std::make_shared<QElapsedTimer>();
        auto stillFrames = std::make_shared<int>(0);
        const QString renderThread = QStringLiteral("navsdk render");
        script.add([=, &frames] {
            *cpu = threadCpuSeconds(renderThread);
            *stillFrames = frames;
            still->start();
            return true;
        });
        script.add([=, &frames, &viewer] {
            if (still->elapsed() < 5000)
                return false;
            // Frames drawn and render thread CPU time over the 5 s in which nothing moved, then
            // the tile cache's use against its limit.
            std::printf("still chart, 5 s: %d frames, render thread CPU %.0f ms\n",
                        frames - *stillFrames, (threadCpuSeconds(renderThread) - *cpu) * 1000.0);
            std::printf("tile cache: %zu of %zu bytes\n", viewer.GetTileCacheBytes(),
                        viewer.GetTileCacheLimit());
            return true;
        });
        // Printed now, while the script is being built, so it comes before every measured line;
        // the steps only run after script.run().
        std::printf("load: %s\n", qPrintable(loadTimes.join(QStringLiteral(", "))));
    } else {
        // The tour.
        setView(GeographicPosition(30, -60), 2.6e7);
        // The tour starts over the Atlantic at 26 000 km, then moves over Mille Lacs at the same
        // height and zooms to 30 km.
        script.wait(2000);
        setView(milleLacs, 2.6e7);
        zoomTo(3.0e4);
        script.wait(2500);
        script.add([&] {
            viewer.StartZoomingOut();
            return true;
        });
        // Zooming out continues until 6 000 km, then the camera jumps to Biscayne Bay keeping that
        // height and zooms in to 40 km.
        script.add([&] {
            if (viewer.GetDistanceToTargetProjection() < 6.0e6)
                return false;
            viewer.StopAnyCameraMovement();
            viewer.SetPosition(biscayne, viewer.GetDistanceToTargetProjection(), 0, 0);
            return true;
        });
        zoomTo(4.0e4);
        script.wait(1500);
        script.add([&] {
            viewer.StartMovingDown();
            return true;
        });
        script.wait(1500);
        // After 1.5 s of moving down, the camera is put back over Biscayne Bay at 40 km with
        // heading 30.
        script.add([&] {
            viewer.StopAnyCameraMovement();
            viewer.SetPosition(biscayne, 4.0e4, 30, 0);
            return true;
        });
        script.wait(2500);
    }
    // Only starts the 20 ms timer; the steps run inside app.exec().
    script.run();
    const int result = app.exec();
    // The viewer is stopped before main's locals that its callbacks use go out of scope.
    viewer.StopViewer(false);
    return result;
}
