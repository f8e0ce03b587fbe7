#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

// Gives each test its own temporary system root and settings location, so a
// test never touches the machine's device files or the user's configuration.
class Sandbox
{
public:
    Sandbox();
    ~Sandbox();

    QString root() const { return m_dir.path(); }
    // The real file name of a system path inside this sandbox.
    QString path(const QString &systemPath) const;
    // Creates a file (and its directories) at a system path.
    void writeFile(const QString &systemPath, const QByteArray &content) const;

private:
    QTemporaryDir m_dir;
};

// A test fixture with a Sandbox.
class SandboxTest : public ::testing::Test
{
protected:
    Sandbox sandbox;
};
