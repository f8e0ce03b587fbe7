#include "app/appstate.h"
#include "app/eula.h"
#include "app/mainwindow.h"
#include "app/overlay.h"
#include "hardware/backlightdimmer.h"
#include "hardware/sdcard.h"
#ifndef ORDO_DEVICE_BUILD
#include "app/countersfile.h"
#include "display/sonarglwindow.h"
#include "hardware/hostconverter.h"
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

namespace {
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
    format.setAlphaBufferSize(8);
    format.setSwapInterval(20);
    format.setSamples(0);
    return format;
}
} // namespace

int main(int argc, char *argv[])
{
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
#endif
    const QMetaObject::Connection focusFollower = QObject::connect(
        &app, &QApplication::focusChanged, mainWindow, &MainWindow::slotFocusChanged);

    _AppState.setAppState(AppState::ConnectSlots);
    _AppState.setAppState(AppState::LoadData);
    _AppState.setAppState(AppState::Initialize);
    _AppState.setAppState(AppState::Ready);

    mainWindow->show();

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
