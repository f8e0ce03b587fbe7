// Everything the engine reads from a card, with a link or a pipe planted at
// each name it reads: nothing outside the card is read, nothing blocks, and
// the cartridge or the log at that name is refused while the rest still loads.
#include "fixtures.h"

#include "beneathfile.h"

#include "navsdk/cartridgemanager.h"
#include "navsdk/depthinfocollection.h"
#include "soundinglog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace navsdk;
using namespace navsdk::testing;

namespace {

// Copied onto the card as "Lake"; once mounted it reports the name "Miami / Biscayne Bay", as the
// expectations below show.
const QString kChartlet = QStringLiteral(NAVSDK_RESOURCES "/Chartlets/Biscayne");

void copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // Keeps the path relative to the source root, e.g. from/tiles/1_1.onct becomes
        // to/tiles/1_1.onct.
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        // ASSERT_TRUE in a void helper returns only from copyTree, so a failed copy stops the copy
        // but the test goes on and fails later.
        ASSERT_TRUE(QFile::copy(file, target)) << target.toStdString();
    }
}

// A card as a unit sees it, and the same files outside it for links to reach.
void writeCard(const QString &card)
{
    copyTree(kChartlet, card + "/Lake");
    // Nothing is ever planted under Kept, so it mounts in every case and shows that the rest of
    // the card still loads.
    writeCartridge(card + "/Kept", QStringLiteral("Kept"),
                   { box(eKindLand, -93.9, 46.1, -93.4, 46.4) }, -94.0, 46.0, -93.3, 46.5);
    // One header plus one sounding row, enough for ReadLogHistory to yield a log with at least one
    // block.
    writeFile(card + "/DepthLogs/a.csv",
              QByteArray(kSoundingLogHeader) + "\n-93.6,46.25,7,2026-01-17T08:00:01.000Z,,,\n");
}

class CardFilesTest : public ::testing::TestWithParam<bool>
{
protected:
    // Each case runs once with kernel resolution enabled and once with it disabled, and both runs
    // must refuse the planted name.
    void SetUp() override { BeneathFile::setKernelResolveEnabled(GetParam()); }
    // Restores the default so later tests in the same process see kernel resolution enabled.
    void TearDown() override { BeneathFile::setKernelResolveEnabled(true); }
};

} // namespace

TEST_P(CardFilesTest, LinksAndPipesOnTheCardAreNeverReadThrough)
{
    const struct
    {
        const char *name; // below the card
        bool pipe; // else a link to the same name outside the card
        bool lakeMounted;
        // Count of logs that come back with at least one block.
        int logsRead;
    } cases[] = {
        { "Lake", false, false, 1 },
        { "Lake", true, false, 1 },
        { "Lake/manifest", false, false, 1 },
        { "Lake/manifest", true, false, 1 },
        { "Lake/tiles", false, false, 1 },
        { "Lake/tiles/1_1.onct", false, false, 1 },
        { "Lake/tiles/1_1.onct", true, false, 1 },
        { "Lake/objects.onob", false, false, 1 },
        { "Lake/objects.onob", true, false, 1 },
        { "Lake/stations.tdb", false, false, 1 },
        { "Lake/stations.tdb", true, false, 1 },
        { "DepthLogs", false, true, 0 },
        { "DepthLogs", true, true, 0 },
        { "DepthLogs/a.csv", false, true, 0 },
        { "DepthLogs/a.csv", true, true, 0 },
    };
    for (const auto &c : cases) {
        const std::string what = std::string(c.name) + (c.pipe ? " a pipe" : " a link");
        // A fresh directory per case keeps one case's link or pipe out of the next.
        QTemporaryDir root;
        const QString card = root.filePath("card"), outside = root.filePath("outside");
        writeCard(card);
        // The outside copy gives each link a real, valid target, so a refusal cannot come from a
        // dangling link.
        writeCard(outside);
        const QString planted = card + '/' + c.name;
        // The existing entry must go first, because both mkfifo and QFile::link fail when the name
        // already exists.
        if (QFileInfo(planted).isDir())
            ASSERT_TRUE(QDir(planted).removeRecursively()) << what;
        else
            ASSERT_TRUE(QFile::remove(planted)) << what;
        // Opening a FIFO for reading blocks until a writer appears, so a reader that followed it
        // would hang the test.
        if (c.pipe)
            ASSERT_EQ(::mkfifo(QFile::encodeName(planted).constData(), 0644), 0) << what;
        else
            ASSERT_TRUE(QFile::link(outside + '/' + c.name, planted)) << what;

        CartridgeManager manager;
        ASSERT_EQ(manager.InitResources(root.path()), eCartridgeOk);
        // The card as a whole still reports success when the planted cartridge is refused.
        EXPECT_EQ(manager.AddCartridge(card, eLocationCard, {}), eCartridgeOk) << what;
        QStringList mounted;
        for (const CartridgeInfo &info : manager.GetMountedCharts())
            mounted << info.name;
        mounted.sort();
        // Lake stays mounted only in the DepthLogs cases, where nothing under Lake was touched.
        const QStringList expected = c.lakeMounted ? QStringList { "Kept", "Miami / Biscayne Bay" }
                                                   : QStringList { "Kept" };
        EXPECT_EQ(mounted, expected) << what;

        const auto history = DepthInfoCollectionWidget::ReadLogHistory(card + "/DepthLogs");
        int read = 0;
        for (const auto &log : history.logs)
            read += log.blocks.empty() ? 0 : 1;
        EXPECT_EQ(read, c.logsRead) << what;
    }
}

// Runs every case twice: true for kernel resolution, false for the other path.
INSTANTIATE_TEST_SUITE_P(KernelAndWalk, CardFilesTest, ::testing::Values(true, false));
