#pragma once

#include "app/appstate.h"
#include "settings/language.h"
#include "widgets/lkeypad.h"

#include <QTranslator>
#include <QWidget>

class MapSystem;
class RecordingMark;
class ReplayControl;
class SonarGLWindow;
class SonarRecorder;

// The full-screen window behind everything: it hosts the sonar window and
// the chart, handles the system keys and switches the language.
class MainWindow : public QWidget, private LKeypad
{
    Q_OBJECT
public:
    // Auto-repeats of a held hot key before its long-press action fires.
    static constexpr int longPressRepeats = 12;
    // Auto-repeats of the held power key before the unit switches off.
    static constexpr int powerOffRepeats = 15;

    explicit MainWindow(QWidget *parent = nullptr, Qt::WindowFlags f = Qt::FramelessWindowHint);

    void connectSlots();
    bool systemKeyPressEvent(QKeyEvent *event);
    bool systemKeyReleaseEvent(QKeyEvent *event);
    void powerDownEvent(QKeyEvent *event);

    // The container of the sonar window ("sonar_window") and the window.
    QWidget *sonarWindow() const { return m_sonarWidget; }
    SonarGLWindow *glWindow() const { return m_sonarGLWindow; }
    // The chart plotter; null once the application quits.
    MapSystem *mapSystem() const { return m_mapSystem; }

    // "Record Sonar": starts a recording on the card or stops it, with a
    // message either way.
    SonarRecorder *sonarRecorder() const { return m_recorder; }
    // A recording played as the sonar source, with its keys and bar.
    ReplayControl *replayControl() const { return m_replayControl; }
    void setRecordingSonar(bool on);

    int language() const { return m_language; }
    int powerKeyRepeats() const { return m_powerKeyRepeats; }
    int mapOnlyKeyRepeats() const { return m_mapOnlyKeyRepeats; }
    int backlightKeyRepeats() const { return m_backlightKeyRepeats; }
    int waypointKeyRepeats() const { return m_waypointKeyRepeats; }

signals:
    void signalLanguageChanging(Language::Languages languageIndex);
    void signalLanguageChanged(Language::Languages languageIndex);
    void signalKeyPressEvent(QKeyEvent *event);
    void signalKeyReleaseEvent(QKeyEvent *event);

public slots:
    void slotAppState(AppState::RunState state);
    void slotLanguage(Language::Languages language);
    void slotFocusChanged(QWidget *old, QWidget *now);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    // The hole key (F5 on the main screen): true when it took the key.
    bool holeKeyPressEvent(QKeyEvent *event);
    // Counts a hot key's auto-repeats; true exactly once, on the repeat that
    // makes it a long press.
    static bool countLongPress(QKeyEvent *event, int &repeats);
    static void switchTranslator(QTranslator &translator, const QString &file);
    static void showMessage(const QString &message);
    void slotRecordingStopped(int reason);

    SonarGLWindow *m_sonarGLWindow;
    QWidget *m_sonarWidget;
    MapSystem *m_mapSystem;
    SonarRecorder *m_recorder;
    RecordingMark *m_recordingMark;
    ReplayControl *m_replayControl;
    int m_language = -1;
    QTranslator m_translator;
    QTranslator m_qtTranslator;
    int m_powerKeyRepeats = 0;
    int m_mapOnlyKeyRepeats = 0;
    int m_backlightKeyRepeats = 0;
    int m_waypointKeyRepeats = 0;
};

MainWindow *_mainWindow();
