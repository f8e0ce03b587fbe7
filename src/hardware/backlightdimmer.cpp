/*
 * Dims the backlight when a single-shot timer runs out and restores the level the settings show at
 * the next key. The interval comes from the dim-minutes setting and follows its change signal. The
 * event filter restarts the timer on each key press and, when the panel is dim, wakes it and
 * swallows that key until its release.
 */
#include "hardware/backlightdimmer.h"

#include "hardware/lcd.h"
#include "settings/usersettings.h"

#include <QKeyEvent>

namespace {
constexpr int msPerMinute = 60 * 1000;
} // namespace

BacklightDimmer::BacklightDimmer(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &BacklightDimmer::dim);
    connect(&_userSettings, &UserSettings::signalBacklightDimMinutes, this,
            &BacklightDimmer::slotDimMinutes);
    // Applies the value held at construction; later values arrive through the signal.
    slotDimMinutes(_userSettings.backlightDimMinutes());
}

void BacklightDimmer::slotDimMinutes(int minutes)
{
    if (minutes <= 0) {
        m_timer.stop();
        wake();
        return;
    }
    m_timer.start(minutes * msPerMinute);
}

void BacklightDimmer::dim()
{
    // Already as dim as this, the panel stays as it is.
    if (m_dimmed || unsigned(_userSettings.backlightShown()) <= dimLevel)
        return;
    m_dimmed = true;
    Lcd::setBacklightBrightness(dimLevel, false);
}

void BacklightDimmer::wake()
{
    if (!m_dimmed)
        return;
    m_dimmed = false;
    Lcd::setBacklightBrightness(unsigned(_userSettings.backlightShown()), false);
}

bool BacklightDimmer::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // A key reaches its window first, then the widgets in turn: seen once.
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !watched->isWindowType())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (m_wakingKey != 0 && key->key() == m_wakingKey) {
        // Press, auto-repeat and release of the waking key are all consumed; only a release that
        // is not a repeat ends this.
        if (type == QEvent::KeyRelease && !key->isAutoRepeat())
            m_wakingKey = 0;
        return true;
    }
    if (type != QEvent::KeyPress)
        return false;
    // A restart keeps the interval already set; while the setting is 0 the timer stays stopped.
    if (m_timer.interval() > 0 && _userSettings.backlightDimMinutes() > 0)
        m_timer.start();
    if (!m_dimmed)
        return false;
    wake();
    m_wakingKey = key->key();
    return true;
}
