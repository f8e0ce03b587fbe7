/*
 * Drives the backlight through a shell, writing the level with echo and reading it back with cat
 * on the sysfs brightness attribute.
 */
#include "lcd.h"

#include "platform/shellrunner.h"

#include <QString>

#include <cstdio>

namespace {
constexpr const char *brightnessAttribute = "/sys/class/backlight/backlight/brightness";
}

void Lcd::setBacklightBrightness(unsigned level, bool allowOff)
{
    unsigned value = level < maxBacklightLevel ? level : maxBacklightLevel;
    if (level == 0)
        value = allowOff ? 0 : 1;
    ShellRunner::run(QStringLiteral("echo %1 > %2").arg(value).arg(QLatin1String(brightnessAttribute)));
}

int Lcd::backlightBrightness()
{
    const QString text = ShellRunner::output(QStringLiteral("cat %1").arg(QLatin1String(brightnessAttribute)));
    // Like stoi: leading white space and a number, whatever follows it.
    const QString trimmed = text.trimmed();
    int digits = 0;
    if (digits < trimmed.size() && (trimmed[0] == QLatin1Char('-') || trimmed[0] == QLatin1Char('+')))
        ++digits;
    // Example: "12 abc" keeps "12" and gives 12; empty output or a lone sign leaves no number, and
    // toInt fails.
    while (digits < trimmed.size() && trimmed[digits].isDigit())
        ++digits;
    bool ok = false;
    const int value = trimmed.left(digits).toInt(&ok);
    if (!ok) {
        // The message is printed and 1 is returned, the dimmest level that stays lit.
        std::fprintf(stderr, "Invalid argument: stoi\n");
        return 1;
    }
    return value;
}
