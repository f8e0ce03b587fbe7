#include "app/appstate.h"
#include "app/eula.h"
#include "app/mainwindow.h"
#include "app/overlay.h"
#include "hardware/backlightdimmer.h"
#include "hardware/sdcard.h"
#ifndef ORDO_DEVICE_BUILD
#include "app/countersfile.h"
#include "app/emulatedlake.h"
#include "app/lakenotice.h"
#include "display/sonarglwindow.h"
#include "gps/gpsprocessor.h"
#include "hardware/hostconverter.h"
#include "settings/userchartsettings.h"
#include "settings/usersettings.h"
#include "sonar/emulatedfrontend.h"
#include "sonar/sonarprocess.h"
#endif
#include "forms/infobox.h"
#include "platform/keyrepeatfilter.h"
#include "platform/softwarerenderer.h"
#include "platform/stopsignals.h"
#include "platform/systempaths.h"
#include "recording/screenshotkey.h"
#include "settings/lcolors.h"

#include <QApplication>
#include <QFile>
#include <QSurfaceFormat>
#include <QTimer>

#include <malloc.h>

namespace {
// Once the agreement is accepted, the sonar, the chart and its first tiles
// settle within this long.
constexpr int settledMs = 15000;
QSurfaceFormat panelSurfaceFormat()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGLES);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 0);
    format.setStencilBufferSize(8);
    format.setDepthBufferSize(24);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    // No alpha: nothing shows behind the panel's one window, and a display's
    // primary plane may take opaque pixels only (the twin's refuses the mode).
    format.setAlphaBufferSize(0);
    format.setSwapInterval(20);
    format.setSamples(0);
    return format;
}
} // namespace

int main(int argc, char *argv[])
{
    // A few threads allocate now and then: two arenas hold them all, where
    // malloc would make one per thread and keep each one's free space.
    mallopt(M_ARENA_MAX, 2);
    SoftwareRenderer::avoidRasterizerThreads();
    QCoreApplication::setAttribute(Qt::AA_UseOpenGLES);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ordo GPS"));
    QApplication::setApplicationVersion(QStringLiteral("21.01.18.15.00"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    // Before the repeat filter, so that it sees a held key as delivered.
    ScreenshotKey screenshotKey;
    app.installEventFilter(&screenshotKey);
    QObject::connect(&screenshotKey, &ScreenshotKey::signalMessage, [](const QString &message) {
        InfoBox::showMessage(message, QPoint(250, 200), 2500);
    });
    // After the screenshot key, so that it sees every key first: the key that
    // wakes a dimmed panel does nothing else.
    BacklightDimmer backlightDimmer;
    app.installEventFilter(&backlightDimmer);
    KeyRepeatFilter::installOnX11();
#ifndef ORDO_DEVICE_BUILD
    // The desktop has no converter: a stand-in fills its attributes.
    HostConverter converter;
    converter.start();
    // One lake for the whole desktop unit: the first start inserts a card
    // with its chart and logs (before the card monitor's first look), and the
    // emulated front-end sounds it under the emulated receiver's fix.
    EmulatedLake lake;
    const bool firstCard = EmulatedLake::insertFirstCard(QStringLiteral(ORDO_HOST_LAKE_CARD));
    auto *frontEnd = dynamic_cast<EmulatedFrontEnd *>(_sonarSystem.signalProcessor()->transport());
    if (frontEnd && lake.load())
        lake.follow(_gpsProcessor, *frontEnd);
#endif

    // Stopped from outside, the unit saves what powering off saves; a signal
    // that arrives during start-up waits in the pipe until the event loop runs.
    StopSignals stopSignals;
    QObject::connect(&stopSignals, &StopSignals::signalStopRequested, &_AppState,
                     &AppState::slotStopRequested);

    _AppState.setAppState(AppState::Booting);
    QSurfaceFormat::setDefaultFormat(panelSurfaceFormat());
    _systemColors.slotSystemColors(LColors::Light);

    MainWindow *mainWindow = _mainWindow();
    _Overlay()->hide();
#ifndef ORDO_DEVICE_BUILD
    QObject::connect(&stopSignals, &StopSignals::signalCountersRequested, mainWindow, [mainWindow] {
        CountersFile::write(CountersFile::defaultPath(), _sonarSystem, *mainWindow->glWindow());
    });
    if (!lake.model().isEmpty()) {
        auto *notice = new LakeNotice; // its container, a child of the main window, owns it
        notice->attach(mainWindow);
        QObject::connect(mainWindow, &MainWindow::signalLanguageChanged, notice,
                         &LakeNotice::slotLanguageChanged);
        QObject::connect(&_userSettings, &UserSettings::signalNightMode, notice,
                         &LakeNotice::slotNightMode);
        notice->slotNightMode(_userSettings.nightMode());
    }
#endif
    const QMetaObject::Connection focusFollower = QObject::connect(
        &app, &QApplication::focusChanged, mainWindow, &MainWindow::slotFocusChanged);

    _AppState.setAppState(AppState::ConnectSlots);
    _AppState.setAppState(AppState::LoadData);
#ifndef ORDO_DEVICE_BUILD
    // With the first card comes its season on the chart: the depth layer
    // shows every log in the lake's depths, and the live soundings join it.
    if (firstCard) {
        _userChartSettings.setSonarChartMode(true);
        _userChartSettings.setSonarChartLiveState(navsdk::eLiveHistory);
        // The lake's deepest colour at its deepest water, not at 50 m.
        _userChartSettings.setSonarChartLiveMinDepth(12.0f);
    }
#endif
    _AppState.setAppState(AppState::Initialize);
    _AppState.setAppState(AppState::Ready);

    mainWindow->show();

    // Start-up frees much of what it built (decoded pictures, the shader
    // compiler's work, the first tiles' rasterising); give those pages back
    // once, when the screen has settled.
    QObject::connect(&_AppState, &AppState::signalAppState, [](AppState::RunState state) {
        if (state == AppState::Running)
            QTimer::singleShot(settledMs, [] { malloc_trim(0); });
    });

    auto *agreement = new EULA;
    agreement->setAttribute(Qt::WA_DeleteOnClose);
    agreement->show();

    QFile::remove(SystemPaths::resolve(QString::fromLatin1(SDCard::ipAddressFile)));
    SDCard::removeUpdateDirectory();

    const int status = app.exec();
    // The application object tears the windows down one by one while it walks
    // the list of all widgets; the focus moves then, and the main window's
    // answer (closing every dialog) would delete widgets from under that walk.
    QObject::disconnect(focusFollower);
    return status;
}
