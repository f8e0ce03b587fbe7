#pragma once

#include "platform/backgroundwork.h"

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QString>

// Holding F12 saves what the screen shows (sonar, chart, menus and dialogs:
// every window as the panel shows it) as a PNG in "Screenshots/" on the card;
// a short press goes on to do what it does wherever it is pressed. An event
// filter of the application, so it sees the key in every window before any
// widget does; it swallows the held key's auto-repeats. The picture is taken
// on the GUI thread, encoded and written on a worker.
class ScreenshotKey : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *folder = "Screenshots";
    // Auto-repeats of a held F12 before the picture is taken.
    static constexpr int holdRepeats = 12;
    // Names tried for one second's pictures.
    static constexpr int maxNameTries = 100;

    explicit ScreenshotKey(QObject *parent = nullptr);

    // Takes the screen now and saves it; the message follows.
    void shoot();
    // Saves a picture below the card's root under the first free name of the
    // time ("Screenshots/2021-01-18_150000.png", then "_2", "_3"…), replaced
    // whole as it is written; relativePath receives the name. A
    // RecordingExport::Result: Done, NoCard, CardFull, CardRemoved or
    // WriteFailed.
    static int save(const QString &root, const QImage &image, const QDateTime &utc,
                    QString &relativePath);
    // What a result tells the user.
    static QString message(int result, const QString &relativePath);
    // Waits until the pictures taken so far are saved (tests).
    void waitForIdle() { m_work.waitForIdle(); }

signals:
    void signalMessage(const QString &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_repeats = 0;
    BackgroundWork m_work; // last member: stopped before the rest goes
};
