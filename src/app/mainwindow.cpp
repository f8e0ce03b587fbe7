/*
 * Builds and runs the full-screen root window: the constructor creates the sonar GL window and its
 * container, the map system, the recorder, the recording mark and the replay control, then gives
 * the layout manager callbacks that hold only guarded pointers. Most signal wiring waits until
 * AppState reports ConnectSlots; Running starts the sonar system and PoweringOff stops the
 * recorder. A key press is offered first to replay control (only while no dialog shows), then to
 * the hole key, then to the system keys, and only keys none of them take are re-emitted to the
 * chart camera and map cursor. Long presses are counted per key from auto-repeats, and the release
 * handlers read those counters to decide whether a short press acts. A language change swaps both
 * translators between the changing and changed signals.
 */
#include "mainwindow.h"

#include "app/appstate.h"
#include "app/overlay.h"
#include "chart/lcartridgemanager.h"
#include "chart/lchartviewcamera.h"
#include "chart/lchartviewer.h"
#include "chart/ldepthinfocollection.h"
#include "chart/mapsystem.h"
#include "display/layoutmanager.h"
#include "display/sonarglwindow.h"
#include "forms/infobox.h"
#include "forms/mainmenu.h"
#include "gps/gpsprocessor.h"
#include "hardware/adc.h"
#include "hardware/beeper.h"
#include "hardware/lcd.h"
#include "hardware/sdcard.h"
#include "platform/systempaths.h"
#include "recording/recordingmark.h"
#include "recording/replaycontrol.h"
#include "recording/sonarrecorder.h"
#include "settings/usersettings.h"
#include "sonar/sonarprocess.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLocale>
#include <QMetaObject>
#include <QPointer>

MainWindow *_mainWindow()
{
    // Created on the first call and kept for the program's life; it has no parent, so nothing
    // deletes it.
    static MainWindow *window = new MainWindow(nullptr, Qt::FramelessWindowHint);
    return window;
}

// Members are initialised in their header order, and m_sonarGLWindow comes before m_sonarWidget,
// so the container is built around an existing window. The recorder and replay control both work
// on the global sonar system.
MainWindow::MainWindow(QWidget *parent, Qt::WindowFlags f)
    : QWidget(parent, f)
    , m_sonarGLWindow(new SonarGLWindow)
    , m_sonarWidget(QWidget::createWindowContainer(m_sonarGLWindow, this))
    , m_mapSystem(new MapSystem(this))
    , m_recorder(new SonarRecorder(&_sonarSystem, nullptr, this))
    , m_recordingMark(new RecordingMark)
    , m_replayControl(new ReplayControl(&_sonarSystem, this, this))
{
    setObjectName(QStringLiteral("Main Window"));
    setGeometry(QRect(QPoint(0, 0), Lcd::size()));
    m_sonarGLWindow->setHostWidget(m_sonarWidget);
    m_sonarWidget->setObjectName(QStringLiteral("sonar_window"));
    m_sonarWidget->setGeometry(QRect(QPoint(0, 0), Lcd::size()));
    // Keys stay with the main window; the sonar window only draws.
    m_sonarWidget->setFocusPolicy(Qt::NoFocus);
    // The map system is initialised with this window, which also owns it as its Qt parent.
    m_mapSystem->initialize(this);
    m_recordingMark->attach(this);
    // The layout manager outlives this window (tests build several): it holds
    // guarded pointers only.
    QPointer<LChartViewer> chart = m_mapSystem->chartViewer();
    QPointer<SonarGLWindow> sonar = m_sonarGLWindow;
    LayoutManager::SplitTargets targets;
    targets.sonarContainer = m_sonarWidget;
    // Both callbacks check their QPointer first, so once the sonar window or chart is destroyed
    // they do nothing instead of touching freed objects.
    targets.setSonarLayoutDirty = [sonar] {
        if (sonar)
            sonar->setLayoutDirty();
    };
    targets.showMap = [chart](const QRect &rect) {
        if (chart)
            chart->showMap(rect);
    };
    _layout.setSplitTargets(targets);
    setFocusPolicy(Qt::StrongFocus);
    // connectSlots is not called here but only when AppState signals ConnectSlots.
    connect(&_AppState, &AppState::signalAppState, this, &MainWindow::slotAppState);
    // The chart's render thread must end before the application does.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        // After this mapSystem() returns null; holeKeyPressEvent tests for that before using it.
        delete m_mapSystem;
        m_mapSystem = nullptr;
    });
}

// Each call adds every connection anew; it runs from slotAppState when the state reaches
// ConnectSlots. It needs m_mapSystem, so it must run before the application quits.
void MainWindow::connectSlots()
{
    connect(&_userSettings, &UserSettings::signalLanguage, this, &MainWindow::slotLanguage);
    LChartViewCamera *camera = m_mapSystem->chartViewer()->camera();
    // Camera and cursor get the same event pointer through direct connections in the GUI thread,
    // so the event is still alive while they handle it.
    connect(this, &MainWindow::signalKeyPressEvent, camera, &LChartViewCamera::slotKeyPressEvent);
    connect(this, &MainWindow::signalKeyReleaseEvent, camera,
            &LChartViewCamera::slotKeyReleaseEvent);
    // The cursor takes the move keys, F6 and F12 whenever no menu or dialog
    // holds the focus, and hides on a short F10.
    MapCursor *cursor = m_mapSystem->mapCursor();
    connect(this, &MainWindow::signalKeyPressEvent, cursor, &MapCursor::slotKeyPressEvent);
    connect(this, &MainWindow::signalKeyReleaseEvent, cursor, &MapCursor::slotKeyReleaseEvent);
    connect(this, &MainWindow::signalLanguageChanged, m_mapSystem->cartridgeManager(),
            &LCartridgeManager::slotLanguage);
    // A sentence's text lives only during the signal.
    connect(&_gpsProcessor, &GpsProcessor::signalSentence, m_recorder,
            &SonarRecorder::slotSentence, Qt::DirectConnection);
    connect(&_adc, &Adc::signalBatteryVoltageUpdated, m_recorder,
            &SonarRecorder::slotBatteryVoltage);
    connect(&_adc, &Adc::signalWaterTempUpdated, m_recorder,
            &SonarRecorder::slotWaterTemperature);
    connect(m_recorder, &SonarRecorder::signalRecording, m_recordingMark,
            &RecordingMark::slotRecording);
    // The lambda passes the enum to the private slot, which takes a plain int.
    connect(m_recorder, &SonarRecorder::signalStopped, this,
            [this](SonarRecorder::StopReason reason) { slotRecordingStopped(reason); });
    connect(m_replayControl, &ReplayControl::signalReplaying, m_mapSystem->depthInfoCollection(),
            &LDepthInfoCollection::slotReplaying);
}

// Turning recording off always calls stop, recording or not. Turning it on while already recording
// does nothing and shows no message.
void MainWindow::setRecordingSonar(bool on)
{
    if (!on) {
        m_recorder->stop();
        return;
    }
    if (m_recorder->isRecording())
        return;
    // Never onto the empty mount point of a card not (yet) mounted.
    if (!SDCard::IsMounted()) {
        showMessage(tr("No SD Card"));
        return;
    }
    // The recording goes to the card's first partition as resolved by SystemPaths, with the
    // current UTC time. A result of 0 counts as success; any other value shows the failure
    // message.
    const int result
        = m_recorder->start(SystemPaths::resolve(QLatin1String(SDCard::firstPartitionMount)),
                            QDateTime::currentDateTimeUtc());
    showMessage(result == 0 ? tr("Recording Sonar") : tr("Recording Failed"));
}

void MainWindow::slotRecordingStopped(int reason)
{
    // Full card, removed card and write failure get their own messages; any other reason gets the
    // generic stop message.
    switch (reason) {
    case SonarRecorder::CardFull:
        showMessage(tr("SD Card Full: Recording Stopped"));
        break;
    case SonarRecorder::CardRemoved:
        showMessage(tr("SD Card Removed: Recording Stopped"));
        break;
    case SonarRecorder::WriteFailed:
        showMessage(tr("Recording Failed"));
        break;
    default:
        showMessage(tr("Recording Stopped"));
        break;
    }
}

void MainWindow::showMessage(const QString &message)
{
    // Every message from this window appears at the same fixed point with the same duration.
    InfoBox::showMessage(message, QPoint(250, 200), 2500);
}

void MainWindow::slotAppState(AppState::RunState state)
{
    switch (state) {
    case AppState::ConnectSlots:
        connectSlots();
        break;
    case AppState::Running:
        _sonarSystem.run();
        break;
    case AppState::PoweringOff:
        // The last chunk is written before the power goes.
        m_recorder->stop();
        break;
    default:
        break;
    }
}

// The old translator is removed first, so if the new file fails to load none is left installed and
// untranslated text shows. Files are looked up in "languages" beside the executable, e.g. French
// loads "ordo-gps_fr.qm" and "qt_fr.qm".
void MainWindow::switchTranslator(QTranslator &translator, const QString &file)
{
    QCoreApplication::removeTranslator(&translator);
    if (translator.load(QCoreApplication::applicationDirPath() + QStringLiteral("/languages/")
                        + file))
        QCoreApplication::installTranslator(&translator);
}

void MainWindow::slotLanguage(Language::Languages language)
{
    // m_language starts at -1, so the first call always goes through and repeats of the same
    // language do nothing.
    if (language == m_language)
        return;
    m_language = language;
    emit signalLanguageChanging(language);
    // Only French selects "fr"; every other language falls back to "en".
    const QString code = language == Language::French ? QStringLiteral("fr") : QStringLiteral("en");
    QLocale::setDefault(QLocale(code));
    switchTranslator(m_translator, QStringLiteral("ordo-gps_%1.qm").arg(code));
    switchTranslator(m_qtTranslator, QStringLiteral("qt_%1.qm").arg(code));
    // Emitted after both translators are swapped, so receivers retranslate with the new language.
    emit signalLanguageChanged(language);
}

void MainWindow::slotFocusChanged(QWidget *old, QWidget *now)
{
    // If the focus landed on a visible, enabled widget there is nothing to repair.
    if (now && now->isVisible() && now->isEnabled())
        return;
    QWidget *top = old;
    // Walks up from the widget that lost focus. The top-level widget breaks the loop before the
    // tab check, so only a tab widget with a parent can be chosen. For example, a button inside a
    // menu tab that was just hidden hands the focus to its enclosing visible tab widget, which is
    // highlighted through its slots called by name.
    for (QWidget *w = old; w; w = w->parentWidget()) {
        top = w;
        if (!w->parentWidget())
            break;
        if (w->isVisible() && w->isEnabled() && w->inherits("LTabWidget")) {
            w->setFocus(Qt::OtherFocusReason);
            QMetaObject::invokeMethod(w, "setHighlighted", Q_ARG(bool, true));
            QMetaObject::invokeMethod(w, "setShouldHighlight", Q_ARG(bool, true));
            return;
        }
    }
    // A lost focus inside this window or the overlay is left alone; with no old widget, or one in
    // another top-level window, the overlay closes and the main window takes the focus.
    if (old && (top == this || top == _Overlay()))
        return;
    _Overlay()->hideAll();
    setFocus(Qt::OtherFocusReason);
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    // Replay keys are offered only while no dialog shows, so the dialog keeps its keys.
    if (!_Overlay()->isDialogShowing() && m_replayControl->handleKey(event))
        return;
    if (holeKeyPressEvent(event))
        return;
    if (systemKeyPressEvent(event))
        return;
    emit signalKeyPressEvent(event);
    QWidget::keyPressEvent(event);
}

// Release has no replay or hole step: only the system keys may take it before it is re-emitted.
void MainWindow::keyReleaseEvent(QKeyEvent *event)
{
    if (systemKeyReleaseEvent(event))
        return;
    emit signalKeyReleaseEvent(event);
    QWidget::keyReleaseEvent(event);
}

bool MainWindow::holeKeyPressEvent(QKeyEvent *event)
{
    // After quit the map system is null, and modified or auto-repeated keys pass through without
    // ending a hole's average.
    if (!m_mapSystem || event->modifiers() != Qt::NoModifier || event->isAutoRepeat())
        return false;
    // F5 decreases in the menus and dialogs; on the main screen nothing
    // else takes it. Any other key ends a hole's average and goes on.
    if (event->key() == Qt::Key_F5) {
        m_mapSystem->markHole();
        return true;
    }
    // Every other plain key ends the average first, even one a system key then takes.
    m_mapSystem->holeMarker()->finish();
    return false;
}

// A fresh press resets the count; each auto-repeat adds one, and only the repeat that reaches
// longPressRepeats (the twelfth) returns true, so a held key fires once. The count stays at twelve
// or above until the next press, and the release handlers read it to tell long from short.
bool MainWindow::countLongPress(QKeyEvent *event, int &repeats)
{
    if (!event->isAutoRepeat()) {
        repeats = 0;
        return false;
    }
    return ++repeats == longPressRepeats;
}

bool MainWindow::systemKeyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() != Qt::NoModifier)
        return false;
    // Every hot key below is taken even while a dialog shows; a dialog only stops F7 and F8 from
    // acting, and stops F9 to F11 from counting repeats, though their first press still resets the
    // count.
    const bool dialogShowing = _Overlay()->isDialogShowing();
    const bool repeatInDialog = dialogShowing && event->isAutoRepeat();
    switch (event->key()) {
    case Qt::Key_Print:
        powerDownEvent(event);
        return true;
    case Qt::Key_F7:
        if (!dialogShowing)
            _MainMenu()->setHighlightedWidget(QStringLiteral("horizontalSliderSensitivity"));
        return true;
    case Qt::Key_F8:
        if (!dialogShowing)
            _MainMenu()->setHighlightedWidget(QStringLiteral("horizontalSliderIR"));
        return true;
    case Qt::Key_F9:
        // Holding F9: the press resets the count to 0, the twelfth repeat beeps and toggles
        // map-only once, and later repeats do nothing.
        if (!repeatInDialog && countLongPress(event, m_mapOnlyKeyRepeats)) {
            _beeper.tap(true);
            _userSettings.setShowMapOnly(!_userSettings.showMapOnly(), true);
        }
        return true;
    case Qt::Key_F10:
        if (!repeatInDialog && countLongPress(event, m_backlightKeyRepeats))
            _MainMenu()->setHighlightedWidget(QStringLiteral("horizontalSliderBacklight"));
        return true;
    case Qt::Key_F11:
        if (!repeatInDialog && countLongPress(event, m_waypointKeyRepeats))
            _MainMenu()->setHighlightedWidget(QStringLiteral("cbShowWaypoints"));
        return true;
    default:
        return false;
    }
}

bool MainWindow::systemKeyReleaseEvent(QKeyEvent *event)
{
    if (event->modifiers() != Qt::NoModifier)
        return false;
    // F9 returns false on every path, so its release always reaches camera and cursor; a short
    // release with no dialog opens the menu.
    switch (event->key()) {
    case Qt::Key_F9:
        if (_Overlay()->isDialogShowing() || event->isAutoRepeat()
            || m_mapOnlyKeyRepeats >= longPressRepeats)
            return false;
        _Overlay()->showMenu();
        m_mapOnlyKeyRepeats = 0;
        return false;
    case Qt::Key_F10:
        // A short F10 resets the count and goes on to the cursor; a long or auto-repeated release
        // is taken here.
        if (!event->isAutoRepeat() && m_backlightKeyRepeats < longPressRepeats) {
            m_backlightKeyRepeats = 0;
            return false;
        }
        return true;
    case Qt::Key_F11:
        // A short press captures a waypoint; a long one has opened the menu.
        if (!event->isAutoRepeat() && m_waypointKeyRepeats < longPressRepeats && m_mapSystem
            && m_mapSystem->mapCursor() && m_mapSystem->chartViewer()) {
            m_mapSystem->captureWaypoint();
            m_waypointKeyRepeats = 0;
        }
        return true;
    default:
        return false;
    }
}

void MainWindow::powerDownEvent(QKeyEvent *event)
{
    // The key is checked again because this method is public and the overlay also reaches it.
    if (event->key() != Qt::Key_Print || event->modifiers() != Qt::NoModifier)
        return;
    // The first press beeps and resets the count; the fifteenth auto-repeat requests power-off,
    // and later repeats do not request it again.
    if (!event->isAutoRepeat()) {
        m_powerKeyRepeats = 0;
        _beeper.tap(true);
        return;
    }
    if (++m_powerKeyRepeats == powerOffRepeats)
        _AppState.setAppState(AppState::PoweringOff);
}
