#pragma once

#include "support/cardslot.h"
#include "support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QString>

// A test with an SD card inserted in its sandbox and mounted: card is its
// mount point.
class CardTest : public SandboxTest
{
protected:
    CardTest() { CardSlot::insertAndMount(); }
    void pullCard() const { QFile::remove(sandbox.path(QStringLiteral("/dev/mmcblk0"))); }

    const QString card = sandbox.path(QStringLiteral("/run/media/mmcblk0p1"));
};
