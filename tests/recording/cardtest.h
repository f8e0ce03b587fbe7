#pragma once

#include "support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QString>

// A test with an SD card inserted in its sandbox: card is its mount point.
class CardTest : public SandboxTest
{
protected:
    CardTest()
    {
        sandbox.writeFile(QStringLiteral("/dev/mmcblk0"), {});
        sandbox.writeFile(QStringLiteral("/dev/mmcblk0p1"), {});
        QDir().mkpath(card);
    }
    void pullCard() const { QFile::remove(sandbox.path(QStringLiteral("/dev/mmcblk0"))); }

    const QString card = sandbox.path(QStringLiteral("/run/media/mmcblk0p1"));
};
