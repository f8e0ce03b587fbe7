/*
 * Drives the Sonar menu page end to end against a card holding a fresh recording and one
 * unreadable file. SetUp makes that recording with a live sonar loop and a recorder on a manual
 * clock, then shows the page and waits for its card scan. The tests pick replay list entries
 * through choose, click buttons through press and read the newest info box through shownInfo.
 * press clears the dialog layer before each click, so the message it returns belongs to that
 * click. TearDown ends any replay and hides dialogs, so the shared main window and overlay start
 * clean for the next test.
 */
#include "app/mainwindow.h"
#include "app/overlay.h"
#include "forms/infobox.h"
#include "forms/sonarmenuform.h"
#include "recording/replaycontrol.h"
#include "recording/sonarrecorder.h"
#include "sonar/emulatedfrontend.h"
#include "sonar/sonarprocess.h"

#include "cardtest.h"
#include "support/manualclock.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// The Sonar page with a card holding one recording of the emulated lake with
// a few GPS fixes, and one file that is no recording.
class SonarPageTest : public CardTest
{
protected:
    void SetUp() override
    {
        // A file with the recording extension but text content: the replay list offers it, and
        // opening it fails.
        sandbox.writeFile(QStringLiteral("/run/media/mmcblk0p1/Recordings/2020-01-01_000000.orec"),
                          "not a recording");

        // The clock starts at 2 s and moves only when advanceUs is called, so the loops below fix
        // the recording's timing.
        ManualClock clock(2'000'000);
        SonarProcess live(&clock);
        live.setMode(SonarProcess::SimulatorOff);
        live.setPingRate(2);
        live.setDesiredRangeMeters(12.0f);
        EmulatedFrontEnd frontEnd;
        live.signalProcessor()->setTransport(&frontEnd);
        live.beginAcquisition();
        SonarRecorder recorder(&live, &clock);
        // start returns 0 on success, and the recording's file name is built from the date and
        // time given here.
        ASSERT_EQ(recorder.start(card, QDateTime(QDate(2021, 1, 18), QTime(15, 0), Qt::UTC)), 0);
        const char *fixes[] = {
            "$GPRMC,150001,A,4614.2644,N,09345.4360,W,0.0,0.0,180121,,,A*65\r\n",
            "$GPRMC,150002,A,4614.2644,N,09345.4360,W,0.0,0.0,180121,,,A*66\r\n",
        };
        // Each fix follows one simulated second of pings, 1000 acquire calls of 1 ms each, so the
        // recording holds two GPS fixes among its frames, and the export later reports 2 points.
        for (const char *fix : fixes) {
            for (int ms = 0; ms < 1000; ++ms) {
                clock.advanceUs(1000);
                live.acquire();
            }
            recorder.slotSentence(fix);
        }
        for (int ms = 0; ms < 500; ++ms) {
            clock.advanceUs(1000);
            live.acquire();
        }
        recorder.stop();
        // waitForFinished follows stop so the file is whole before the page lists it.
        recorder.waitForFinished();
        // Only the file name is kept, because the combo box lists names and not paths.
        recording = QFileInfo(recorder.relativePath()).fileName();
        page.show();
        // Showing the page starts its card scan; waiting lets the replay list fill before the test
        // reads it.
        page.waitForCardWork();
    }
    void TearDown() override
    {
        // A replay left running would refuse recording on the shared main window in the next test.
        _mainWindow()->replayControl()->end();
        _Overlay()->hideAllDialogs();
    }

    void choose(const QString &name)
    {
        auto *list = page.findChild<QComboBox *>(QStringLiteral("comboBoxReplay"));
        // findText gives -1 for a name that is not listed, which leaves the combo box with no
        // selection.
        list->setCurrentIndex(list->findText(name));
        // Choosing an entry makes the main window's replay control open it; the wait lets the
        // outcome show before the test checks it.
        _mainWindow()->replayControl()->waitForOpening();
    }
    QString press(const char *button)
    {
        // Dialogs are cleared first, so an empty result means the click showed no info box.
        _Overlay()->hideAllDialogs();
        page.findChild<QAbstractButton *>(QLatin1String(button))->click();
        page.waitForCardWork();
        return shownInfo();
    }
    static QString shownInfo()
    {
        const auto boxes = _Overlay()->dialogLayer()->findChildren<InfoBox *>();
        // The last info box found is taken as the newest; with none shown the result is an empty
        // string.
        return boxes.isEmpty() ? QString() : boxes.last()->message();
    }

    QString recording;
    SonarMenuForm page;
};
} // namespace

TEST_F(SonarPageTest, TheChosenRecordingPlaysAndExportsAndTheMessagesSayWhatHappened)
{
    auto *list = page.findChild<QComboBox *>(QStringLiteral("comboBoxReplay"));
    ASSERT_EQ(list->count(), 3); // "No Replay", then the newest first
    EXPECT_EQ(list->itemText(1), recording);

    // With only "No Replay" selected, export does nothing but ask for a choice.
    EXPECT_EQ(press("pushButtonExportTrack"),
              QStringLiteral("Choose a recording\nin the replay list first."));

    // What cannot be read does not play, and the list says so.
    choose(QStringLiteral("2020-01-01_000000.orec"));
    EXPECT_EQ(shownInfo(), QStringLiteral("The recording cannot be read."));
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_FALSE(_mainWindow()->replayControl()->isReplaying());

    choose(recording);
    EXPECT_TRUE(_mainWindow()->replayControl()->isReplaying());
    const QString name = QFileInfo(recording).completeBaseName();
    // Two fixes give two track points, written as a GPX file and as a CSV beside the recording,
    // both named after the recording's base name.
    EXPECT_EQ(press("pushButtonExportTrack"),
              QStringLiteral("Track exported, 2 points:\nGPX/%1.gpx\nRecordings/%1.csv").arg(name));
    EXPECT_TRUE(QFile::exists(card + QStringLiteral("/GPX/") + name + QStringLiteral(".gpx")));
    EXPECT_EQ(press("pushButtonAddToDepthLogs"),
              QStringLiteral("Soundings added to the depth logs: 2."));

    // A replay is no outing to record.
    _Overlay()->hideAllDialogs();
    page.findChild<QCheckBox *>(QStringLiteral("checkBoxRecordSonar"))->setChecked(true);
    EXPECT_EQ(shownInfo(), QStringLiteral("End the replay to record."));
    EXPECT_FALSE(_mainWindow()->sonarRecorder()->isRecording());
    // The check box is unticked again, so the page never shows a recording it refused to start.
    EXPECT_FALSE(page.findChild<QCheckBox *>(QStringLiteral("checkBoxRecordSonar"))->isChecked());
}
