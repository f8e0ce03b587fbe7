/*
 * Holds back each real-looking key release that reaches a window and decides on it at the next key
 * event or when the timer fires. A following press with the same window, key and time stamp makes
 * both events auto-repeats; any other key event first sends the held release as it was. At
 * timeout, a key the server still has down keeps the release waiting. Copies go out through
 * deliver, whose flag lets them pass the filter.
 */
#include "keyrepeatfilter.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

#ifndef ORDO_DEVICE_BUILD
#include <xcb/xcb.h>

#include <cstdlib>
#endif

KeyRepeatFilter::KeyRepeatFilter(KeyIsDown keyIsDown, QObject *parent)
    : QObject(parent)
    , m_keyIsDown(std::move(keyIsDown))
{
    m_holdTimer.setSingleShot(true);
    m_holdTimer.setInterval(releaseHoldMs);
    connect(&m_holdTimer, &QTimer::timeout, this, &KeyRepeatFilter::holdExpired);
}

KeyRepeatFilter::~KeyRepeatFilter() = default;

namespace {
#ifndef ORDO_DEVICE_BUILD
// The X server's own view of the keyboard, on a connection of its own.
class ServerKeymap
{
public:
    ServerKeymap()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
    }
    ~ServerKeymap() { xcb_disconnect(m_connection); }
    ServerKeymap(const ServerKeymap &) = delete;
    ServerKeymap &operator=(const ServerKeymap &) = delete;

    // The reply is a 256-bit map, one bit per keycode: keycode 37 is byte 4, bit 5. A higher
    // keycode or a broken connection reads as up, so the release is not held forever.
    bool isDown(quint32 keycode) const
    {
        if (keycode > 255 || xcb_connection_has_error(m_connection))
            return false;
        xcb_query_keymap_reply_t *reply
            = xcb_query_keymap_reply(m_connection, xcb_query_keymap(m_connection), nullptr);
        if (!reply)
            return false;
        const bool down = reply->keys[keycode / 8] & (1u << (keycode % 8));
        std::free(reply);
        return down;
    }

private:
    xcb_connection_t *m_connection;
};
#endif

std::unique_ptr<QKeyEvent> copyOf(const QKeyEvent &event, bool autoRepeat)
{
    auto copy = std::make_unique<QKeyEvent>(
        event.type(), event.key(), event.modifiers(), event.nativeScanCode(),
        event.nativeVirtualKey(), event.nativeModifiers(), event.text(), autoRepeat, event.count());
    copy->setTimestamp(event.timestamp());
    return copy;
}
} // namespace

void KeyRepeatFilter::installOnX11()
{
#ifndef ORDO_DEVICE_BUILD
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    // Shared so that the copyable callback keeps one server connection alive for as long as the
    // filter, which qApp owns.
    auto keymap = std::make_shared<ServerKeymap>();
    qApp->installEventFilter(
        new KeyRepeatFilter([keymap](quint32 keycode) { return keymap->isDown(keycode); }, qApp));
#endif
}

bool KeyRepeatFilter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Key events reach a window first; the window hands them to its widgets.
    if (m_delivering || (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        || !watched->isWindowType())
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    if (m_heldRelease) {
        const bool pairedPress = type == QEvent::KeyPress && m_heldTarget == watched
            && key->key() == m_heldRelease->key() && key->timestamp() == m_heldRelease->timestamp();
        if (pairedPress) {
            m_holdTimer.stop();
            const std::unique_ptr<QKeyEvent> release = std::move(m_heldRelease);
            deliver(watched, *release, true);
            // Qt already flagged this press, so only the release needed correcting, and the
            // original press passes on.
            if (key->isAutoRepeat())
                return false;
            deliver(watched, *key, true);
            return true;
        }
        // Any other key event sends the held release first, keeping releases ahead of later
        // events.
        deliverHeldRelease();
    }
    if (type == QEvent::KeyRelease && !key->isAutoRepeat()) {
        m_heldTarget = watched;
        m_heldRelease = copyOf(*key, false);
        m_holdTimer.start();
        return true;
    }
    return false;
}

void KeyRepeatFilter::holdExpired()
{
    // Without a callback the release goes out at the first timeout; while the key is down, it
    // waits another releaseHoldMs each time.
    if (m_heldRelease && m_keyIsDown && m_keyIsDown(m_heldRelease->nativeScanCode())) {
        m_holdTimer.start();
        return;
    }
    deliverHeldRelease();
}

void KeyRepeatFilter::deliverHeldRelease()
{
    m_holdTimer.stop();
    const std::unique_ptr<QKeyEvent> release = std::move(m_heldRelease);
    // The QPointer is null once the target window is destroyed, and the release is then dropped.
    if (release && m_heldTarget)
        deliver(m_heldTarget, *release, false);
}

void KeyRepeatFilter::deliver(QObject *target, const QKeyEvent &event, bool autoRepeat)
{
    const std::unique_ptr<QKeyEvent> copy = copyOf(event, autoRepeat);
    m_delivering = true;
    QCoreApplication::sendEvent(target, copy.get());
    m_delivering = false;
}
