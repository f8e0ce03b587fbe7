#pragma once

#include "chart/overlaywindow.h"
#include "platform/backgroundwork.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>

class QKeyEvent;
class ReplayFrontEnd;
class SonarProcess;

// The bar along the bottom of the sonar picture during a replay: time,
// speed and position in the file.
class ReplayBar : public OverlayWindow
{
    Q_OBJECT
public:
    static constexpr QSize barSize { 300, 26 };
    static constexpr QPoint placement { 125, 388 };

    ReplayBar();
    void setText(const QString &text, float fileFraction);

protected:
    void draw(QPainter &painter) const override;
    bool isShaped() const override { return false; }

private:
    QString m_text;
    float m_fraction = 0.0f;
};

// A recording played as the sonar source, with its keys: F3 / F4 jump 30 s
// back / forward, F5 / F6 slow down / speed up, F12 pauses, F10 ends. The
// recording is opened and indexed on a worker (a long one on a slow card
// takes seconds), the bar saying how far; the keys stay live meanwhile.
class ReplayControl : public QObject
{
    Q_OBJECT
public:
    static constexpr int barPeriodMs = 250;

    ReplayControl(SonarProcess *sonar, QWidget *barParent, QObject *parent = nullptr);
    ~ReplayControl() override;

    static constexpr int maxListed = 1000;
    // The names of the card's recordings ("Recordings/*.orec", plain files
    // only, at most maxListed), newest first. Reads the card: on a worker.
    static QStringList recordings(const QString &root);

    // Opens a recording below the card's root on the worker, then plays it;
    // signalStartFailed when it cannot be read. Ends what plays or opens.
    void start(const QString &root, const QString &relativePath);
    // Ends the replay, or drops the opening.
    void end();
    bool isReplaying() const { return m_replay != nullptr; }
    bool isOpening() const { return m_opening != 0; }
    // The recording playing or being opened, relative to the card; empty
    // when none.
    QString relativePath() const { return m_relativePath; }
    // Waits for the opening and plays what it opened (tests).
    void waitForOpening() { m_opener.waitForIdle(); }
    // The replay's keys while it runs; false for every other key.
    bool handleKey(QKeyEvent *event);
    // The bar's text now ("01:05 / 10:00  2×  ❚❚").
    QString barText() const;
    // Every barPeriodMs while the replay plays: the played GPS sentences go
    // to the GPS processor, the played supply reading to the gauges, and the
    // bar follows; paused or over, the timer stops until the next key.
    void tick();
    bool ticking() const { return m_barTimer.isActive(); }

signals:
    void signalReplaying(bool on);
    void signalStartFailed(int result);

private:
    void play(std::unique_ptr<ReplayFrontEnd> replay);
    void showOpening(float fileFraction);
    void refreshBar();
    // A source leaves once the sonar thread has let go of it.
    void retire(std::unique_ptr<ReplayFrontEnd> source);

    SonarProcess *m_sonar;
    ReplayBar *m_bar;
    std::unique_ptr<ReplayFrontEnd> m_replay;
    QString m_relativePath;
    QTimer m_barTimer;
    // The opening under way (0: none); a later start or end() drops its
    // result.
    unsigned m_opening = 0;
    unsigned m_openings = 0;
    BackgroundWork m_opener; // last member: stopped before the rest goes
};
