/*
 * Tests ScreenshotKey. It checks that a picture is saved to the card's Screenshots folder under a
 * name of its own, and checks the message shown for each result. It also checks that the key
 * filter takes a held F12 as one picture while a short press reaches the window. The fixture fills
 * an 80×48 picture with one colour so a read-back can be compared pixel for pixel. Another test
 * checks that the card writers leave a mount point with nothing mounted untouched and report no
 * card.
 */
#include "hardware/sdcard.h"
#include "recording/recordingexport.h"
#include "recording/screenshotkey.h"

#include "cardtest.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QWindow>

namespace {
// Gives the name stem 2021-01-18_150000.
const QDateTime shotUtc = QDateTime(QDate(2021, 1, 18), QTime(15, 0, 0), Qt::UTC);

class ScreenshotKeyTest : public CardTest
{
protected:
    void SetUp() override { picture.fill(Qt::darkCyan); }

    QImage picture { 80, 48, QImage::Format_RGB32 };
};

// A window that counts the F12 presses that reach it.
class KeyWindow : public QWindow
{
public:
    int presses = 0;

protected:
    // Counts only the F12 presses that ScreenshotKey lets through.
    void keyPressEvent(QKeyEvent *event) override { presses += event->key() == Qt::Key_F12; }
};

void sendF12(QWindow &window, QEvent::Type type, bool autoRepeat)
{
    // autoRepeat marks the event as a keyboard repeat, the way a held key sends it.
    QKeyEvent event(type, Qt::Key_F12, Qt::NoModifier, QString(), autoRepeat);
    QCoreApplication::sendEvent(&window, &event);
}
} // namespace

TEST_F(ScreenshotKeyTest, EachPictureGetsANameOfItsOwnAndIsWrittenWhole)
{
    const QStringList expected = { QStringLiteral("Screenshots/2021-01-18_150000.png"),
                                   QStringLiteral("Screenshots/2021-01-18_150000_2.png"),
                                   QStringLiteral("Screenshots/2021-01-18_150000_3.png") };
    // Every save uses the same time, so the second gets _2 and the third _3 rather than replacing
    // the first.
    for (const QString &name : expected) {
        QString path;
        ASSERT_EQ(ScreenshotKey::save(card, picture, shotUtc, path), RecordingExport::Done);
        EXPECT_EQ(path, name);
        const QImage read(card + QLatin1Char('/') + path);
        // Converted first because the PNG may read back in another image format.
        EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), picture);
    }
    EXPECT_EQ(QDir(card + QStringLiteral("/Screenshots")).entryList(QDir::Files).size(), 3);
    EXPECT_EQ(ScreenshotKey::message(RecordingExport::Done, expected[0]),
              QStringLiteral("Screenshot saved:\nScreenshots/2021-01-18_150000.png"));
}

TEST_F(ScreenshotKeyTest, NoCardOrALinkOnItSavesNothingAndSaysSo)
{
    QString path;
    ASSERT_TRUE(QFile::link(sandbox.root(), card + QStringLiteral("/Screenshots")));
    // With Screenshots a link, the save fails, returns no path, and writes no PNG where the link
    // points.
    EXPECT_EQ(ScreenshotKey::save(card, picture, shotUtc, path), RecordingExport::WriteFailed);
    EXPECT_TRUE(path.isEmpty());
    EXPECT_TRUE(QDir(sandbox.root()).entryList({ QStringLiteral("*.png") }).isEmpty());

    pullCard();
    EXPECT_EQ(ScreenshotKey::save(card, picture, shotUtc, path), RecordingExport::NoCard);
    EXPECT_EQ(ScreenshotKey::message(RecordingExport::NoCard, path),
              QStringLiteral("No SD Card: Screenshot Not Saved"));
}

TEST_F(ScreenshotKeyTest, NothingIsWrittenOnACardThatIsInButNotMounted)
{
    // The mount point stays a folder (in RAM on the unit) when the card in
    // the reader is not mounted: an unknown format, or before the monitor's
    // mount. Every writer says there is no card and leaves it empty.
    SDCard::Unmount();
    ASSERT_TRUE(SDCard::IsInserted());
    ASSERT_TRUE(QDir(card).exists());
    RecordingExport::Track track;
    track.name = QStringLiteral("2021-01-18_150000");
    track.points.resize(3);
    QString path;
    EXPECT_EQ(ScreenshotKey::save(card, picture, shotUtc, path), RecordingExport::NoCard);
    EXPECT_EQ(RecordingExport::writeGpx(card, track), RecordingExport::NoCard);
    EXPECT_EQ(RecordingExport::writeCsv(card, track), RecordingExport::NoCard);
    // writeFailure reports CardRemoved where the other writers report NoCard.
    EXPECT_EQ(RecordingExport::writeFailure(card, 1), RecordingExport::CardRemoved);
    EXPECT_TRUE(QDir(card).isEmpty());

    // Once mounted, the same writers succeed.
    CardSlot::mount();
    EXPECT_EQ(ScreenshotKey::save(card, picture, shotUtc, path), RecordingExport::Done);
    EXPECT_EQ(RecordingExport::writeCsv(card, track), RecordingExport::Done);
}

TEST_F(ScreenshotKeyTest, AHeldF12TakesOnePictureAndAShortPressGoesOn)
{
    KeyWindow window;
    ScreenshotKey key;
    window.installEventFilter(&key);
    QSignalSpy messages(&key, &ScreenshotKey::signalMessage);

    // A short press reaches the window.
    sendF12(window, QEvent::KeyPress, false);
    sendF12(window, QEvent::KeyRelease, false);
    EXPECT_EQ(window.presses, 1);

    // Held: the first press goes on, its repeats do not; one picture.
    sendF12(window, QEvent::KeyPress, false);
    // Three times as many repeat pairs as the hold needs; the hold still gives only one picture.
    for (int i = 0; i < 3 * ScreenshotKey::holdRepeats; ++i) {
        sendF12(window, QEvent::KeyRelease, true);
        sendF12(window, QEvent::KeyPress, true);
    }
    sendF12(window, QEvent::KeyRelease, false);
    // Waits for the save to finish before the message and the file are checked.
    key.waitForIdle();
    // The short press and the hold's first press; no repeat got through.
    EXPECT_EQ(window.presses, 2);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(
        messages[0][0].toString().startsWith(QStringLiteral("Screenshot saved:\nScreenshots/")))
        << messages[0][0].toString().toStdString();
    const QStringList saved = QDir(card + QStringLiteral("/Screenshots")).entryList(QDir::Files);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_FALSE(QImage(card + QStringLiteral("/Screenshots/") + saved[0]).isNull());
}
