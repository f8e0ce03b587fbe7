/*
 * Takes a screenshot when F12 is held. eventFilter counts the auto-repeated presses of an
 * unmodified F12 sent to windows and calls shoot at the holdRepeats-th; a plain press resets the
 * count and is passed on. shoot grabs the screen on the GUI thread, save writes the PNG to the
 * card on the m_work worker, and the result comes back as a message through signalMessage.
 */
#include "screenshotkey.h"

#include "chart/filewriter.h"
#include "hardware/sdcard.h"
#include "platform/beneathfile.h"
#include "platform/systempaths.h"
#include "recordingexport.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QScreen>

#include <fcntl.h>
#include <unistd.h>

ScreenshotKey::ScreenshotKey(QObject *parent)
    : QObject(parent)
{
}

bool ScreenshotKey::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // A key reaches its window first, then the widgets in turn: counted once.
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !watched->isWindowType())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_F12 || key->modifiers() != Qt::NoModifier)
        return false;
    // A plain press and its release pass on, so a short F12 still reaches the replay's pause.
    if (!key->isAutoRepeat()) {
        if (type == QEvent::KeyPress)
            m_repeats = 0;
        return false;
    }
    // The shot happens exactly at holdRepeats, once per hold; later repeats are swallowed without
    // another shot.
    if (type == QEvent::KeyPress && ++m_repeats == holdRepeats)
        shoot();
    return true;
}

void ScreenshotKey::shoot()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    // The whole panel as it shows: the GL windows, the chart and whatever
    // lies over them.
    const QImage image = screen ? screen->grabWindow(0).toImage() : QImage();
    if (image.isNull()) {
        emit signalMessage(message(RecordingExport::WriteFailed, QString()));
        return;
    }
    // Found on the GUI thread; the worker gets root, image and time by value.
    const QString root = SystemPaths::resolve(QLatin1String(SDCard::firstPartitionMount));
    const QDateTime utc = QDateTime::currentDateTimeUtc();
    struct Shot
    {
        int result = RecordingExport::Done;
        QString path;
    };
    m_work.run(
        [root, image, utc] {
            Shot shot;
            shot.result = save(root, image, utc, shot.path);
            return shot;
        },
        [this](const Shot &shot) { emit signalMessage(message(shot.result, shot.path)); });
}

int ScreenshotKey::save(const QString &root, const QImage &image, const QDateTime &utc,
                        QString &relativePath)
{
    relativePath.clear();
    // Checked on the worker, just before the card is written.
    if (!SDCard::IsMounted())
        return RecordingExport::NoCard;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Encoded in memory first, so the PNG's size is known for writeFailure.
    if (!image.save(&buffer, "PNG"))
        return RecordingExport::WriteFailed;
    const QString dir = QLatin1String(folder);
    if (BeneathFile::makeDirectories(root, dir) < 0)
        return RecordingExport::writeFailure(root, png.size());
    // One worker saves the pictures in turn: a name found free stays free.
    const QString stem = dir + QLatin1Char('/') + utc.toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
    for (int n = 1; n <= maxNameTries; ++n) {
        const QString path
            = (n == 1 ? stem : stem + QStringLiteral("_%1").arg(n)) + QStringLiteral(".png");
        // Probes by opening: any existing entry moves on to the next suffix, and any error other
        // than ENOENT gives up.
        const int fd = BeneathFile::open(root, path, O_RDONLY | O_NONBLOCK);
        if (fd >= 0) {
            ::close(fd);
            continue;
        }
        if (fd != -ENOENT)
            return RecordingExport::writeFailure(root, png.size());
        if (FileWriter::replace(root, path, png) != FileWriter::Written)
            return RecordingExport::writeFailure(root, png.size());
        relativePath = path;
        return RecordingExport::Done;
    }
    // Every name up to maxNameTries was taken.
    return RecordingExport::WriteFailed;
}

QString ScreenshotKey::message(int result, const QString &relativePath)
{
    // Results not listed here, WriteFailed among them, show the general failure.
    switch (result) {
    case RecordingExport::Done:
        return tr("Screenshot saved:\n%1").arg(relativePath);
    case RecordingExport::NoCard:
        return tr("No SD Card: Screenshot Not Saved");
    case RecordingExport::CardFull:
        return tr("SD Card Full: Screenshot Not Saved");
    case RecordingExport::CardRemoved:
        return tr("SD Card Removed: Screenshot Not Saved");
    default:
        return tr("Screenshot Failed");
    }
}
