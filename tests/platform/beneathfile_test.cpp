/*
 * Tests BeneathFile, which opens, creates, replaces and makes directories only at paths beneath a
 * given root, here a sandboxed card mount, with a sandboxed /etc/passwd standing for a file
 * outside. Symbolic links are planted at names the code would write to, and each such call must
 * return a negative errno while the outside file and directory stay unchanged. Malformed paths
 * must give -EINVAL, and a missing file or missing root -ENOENT. Errors come back as negative
 * errno values, and 0 means success.
 */
#include "platform/beneathfile.h"
#include "support/sandbox.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Every case runs twice: through openat2 and through the walk of kernels without it.
class BeneathFileTest : public SandboxTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        BeneathFile::setKernelResolveEnabled(GetParam());
        card = sandbox.path("/run/media/mmcblk0p1");
        outside = sandbox.path("/etc/passwd");
        ASSERT_TRUE(QDir().mkpath(card + "/GPX"));
        sandbox.writeFile("/etc/passwd", "root:x:0:0\n");
    }
    void TearDown() override
    {
        // Put back to true so that tests run after this suite resolve through the kernel again.
        BeneathFile::setKernelResolveEnabled(true);
        SandboxTest::TearDown();
    }

    void plant(const QString &target, const QString &linkName)
    {
        // linkName is relative to card, and target is an absolute sandbox path, so each link
        // points out of the card.
        ASSERT_TRUE(QFile::link(target, card + "/" + linkName)) << qPrintable(linkName);
    }
    QByteArray outsideContents() const
    {
        QFile file(outside);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        // An unreadable file reads as "<missing>", so a failed read can't match any expected
        // content, an empty one included.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QString card;
    QString outside;
};

// Returns open's negative errno unchanged, or writeAll's result, which the tests expect to be 0.
// The descriptor is closed whenever it was opened.
int appendText(const QString &root, const QString &path, const QByteArray &text)
{
    const int fd = BeneathFile::open(root, path, O_WRONLY | O_CREAT | O_APPEND);
    if (fd < 0)
        return fd;
    const int result = BeneathFile::writeAll(fd, text.constData(), text.size());
    ::close(fd);
    return result;
}

} // namespace

TEST_P(BeneathFileTest, WritesReplacesAndAppendsInsideTheRoot)
{
    ASSERT_EQ(BeneathFile::makeDirectories(card, "Logs/2026"), 0);
    ASSERT_EQ(appendText(card, "Logs/2026/a.csv", "1\n"), 0);
    ASSERT_EQ(appendText(card, "Logs/2026/a.csv", "2\n"), 0);
    EXPECT_EQ(read(card + "/Logs/2026/a.csv"), "1\n2\n");

    ASSERT_EQ(BeneathFile::replace(card, "GPX/waypoints.gpx", "old"), 0);
    ASSERT_EQ(BeneathFile::replace(card, "GPX/waypoints.gpx", "new"), 0);
    EXPECT_EQ(read(card + "/GPX/waypoints.gpx"), "new");
    // Hidden names are listed too, so a dot-prefixed temporary left by replace, like the
    // ".routes.gpx.new" name planted below, would fail this.
    EXPECT_EQ(QDir(card + "/GPX").entryList(QDir::Files | QDir::Hidden),
              QStringList { "waypoints.gpx" });
}

// A card prepared by someone else: links at every name we might write.
TEST_P(BeneathFileTest, PlantedLinksNeverReachOutside)
{
    plant(outside, "GPX/waypoints.gpx"); // the file itself, to a file outside
    plant(sandbox.path("/etc/none"), "GPX/dangling.gpx"); // dangling, would create outside
    plant(sandbox.path("/etc"), "Logs"); // a directory on the way
    plant(outside, "GPX/.routes.gpx.new"); // the replacement's temporary name

    struct Case
    {
        const char *what;
        int result;
    };
    // Every call runs while the array is built, before any result is checked, so each call sees
    // what earlier ones left.
    const Case cases[] = {
        { "append to a linked file", appendText(card, "GPX/waypoints.gpx", "x") },
        { "create through a dangling link", appendText(card, "GPX/dangling.gpx", "x") },
        { "append below a linked directory", appendText(card, "Logs/passwd", "x") },
        { "make directories through a link", BeneathFile::makeDirectories(card, "Logs/new") },
        { "replace below a linked directory", BeneathFile::replace(card, "Logs/passwd", "x") },
        { "truncate a linked file",
          BeneathFile::open(card, "GPX/waypoints.gpx", O_WRONLY | O_TRUNC) },
    };
    for (const Case &c : cases)
        EXPECT_LT(c.result, 0) << c.what;

    // Replacing the name replaces the link, never what it points to.
    EXPECT_EQ(BeneathFile::replace(card, "GPX/waypoints.gpx", "mine"), 0);
    // The temporary name for routes.gpx is a planted link to outside, yet replace must succeed
    // without writing through it, as the unchanged outside file shows.
    EXPECT_EQ(BeneathFile::replace(card, "GPX/routes.gpx", "mine"), 0);
    EXPECT_EQ(read(card + "/GPX/waypoints.gpx"), "mine");
    EXPECT_FALSE(QFileInfo(card + "/GPX/waypoints.gpx").isSymLink());

    EXPECT_EQ(outsideContents(), "root:x:0:0\n");
    // /etc must still hold only passwd, so nothing was created through the dangling link or below
    // the linked Logs directory.
    EXPECT_EQ(QDir(sandbox.path("/etc"))
                  .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
              QStringList { "passwd" });
}

TEST_P(BeneathFileTest, PathsThatCouldLeaveTheRootAreRefused)
{
    // Empty, absolute, ".." anywhere and "." components are each refused, for both open and
    // replace.
    for (const char *path :
         { "", "/etc/passwd", "../etc/passwd", "GPX/../../etc/passwd", "./x", "GPX/." }) {
        EXPECT_EQ(BeneathFile::open(card, path, O_WRONLY | O_CREAT), -EINVAL) << path;
        EXPECT_EQ(BeneathFile::replace(card, path, "x"), -EINVAL) << path;
    }
    EXPECT_EQ(outsideContents(), "root:x:0:0\n");
}

TEST_P(BeneathFileTest, ReportsWhatWentWrong)
{
    EXPECT_EQ(BeneathFile::open(card, "missing/file", O_RDONLY), -ENOENT);
    // A root that doesn't exist gives the same -ENOENT as a missing path beneath an existing root.
    EXPECT_EQ(BeneathFile::open(sandbox.path("/no-card"), "GPX/x", O_RDONLY), -ENOENT);
    ASSERT_TRUE(QDir().mkpath(card + "/GPX/taken.gpx"));
    // A directory already sits at the target name. replace must fail and, as the next check shows,
    // leave no temporary file in GPX.
    EXPECT_LT(BeneathFile::replace(card, "GPX/taken.gpx", "x"), 0);
    EXPECT_EQ(QDir(card + "/GPX").entryList(QDir::Files | QDir::Hidden), QStringList {});
}

// The instances are named after the resolver, so a failure shows which path-resolution mode
// produced it.
INSTANTIATE_TEST_SUITE_P(Resolve, BeneathFileTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? "KernelResolve" : "ComponentWalk";
                         });
