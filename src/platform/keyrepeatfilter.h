#pragma once

#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

// An X server repeats a held key as release/press pairs carrying one time
// stamp. Qt's X11 plugin tells such a pair from a real release by looking
// for the press in its queue; when the machine is busy the press is not
// there yet, and a held key arrives as a run of short presses (a held F9
// opens the menu instead of showing the chart alone). This filter restores
// the auto-repeat flag from the time stamps: a real-looking release is held
// back for a moment and delivered as an auto-repeat when a press of the
// same key and time follows, else as the release it is. While the X server
// still has the key down the press is on its way, however late.
class KeyRepeatFilter : public QObject
{
public:
    static constexpr int releaseHoldMs = 40;
    // Whether the server has the key of a native scan code down.
    using KeyIsDown = std::function<bool(quint32 nativeScanCode)>;

    explicit KeyRepeatFilter(KeyIsDown keyIsDown = {}, QObject *parent = nullptr);
    ~KeyRepeatFilter() override;

    // Filters the application's key events when it runs on X11.
    static void installOnX11();

    bool eventFilter(QObject *watched, QEvent *event) override;
    // The hold timer's work: the held release goes out as a real one, unless
    // its key is still down.
    void holdExpired();

private:
    void deliverHeldRelease();
    void deliver(QObject *target, const QKeyEvent &event, bool autoRepeat);

    KeyIsDown m_keyIsDown;

    QPointer<QObject> m_heldTarget;
    std::unique_ptr<QKeyEvent> m_heldRelease;
    QTimer m_holdTimer;
    bool m_delivering = false;
};
