#pragma once

#include <QString>
#include <QStringList>

// Runs every shell command of the system. The board runs it with the shell;
// the host build never does: it records the command (tests read the record)
// and performs the desktop equivalent where one exists.
class ShellRunner
{
public:
    // From now on every command is recorded and never run, in every build,
    // exactly as the host build does. Test programs call it first thing, so
    // no test can switch off, mount on or rewrite the machine running it.
    // There is no way back.
    static void recordOnly();
    static bool recordsOnly();

    // Runs a command and waits for it; the exit status is returned but the
    // system carries on whatever it is. The host build also appends the
    // command to "shell-commands.log" in the sandbox root.
    static int run(const QString &command);

    // Runs a command and returns what it printed on standard output and
    // standard error; an empty string, and started set false, when it could
    // not be started.
    static QString output(const QString &command, bool *started = nullptr);

    // The commands recorded so far, oldest first (empty on the board unless
    // it records only).
    static QStringList recorded();
    static void clearRecorded();
};
