#pragma once

#include <QObject>
#include <QTimer>

// Dims the backlight after the set minutes without a key (never while the
// setting is 0). The key that wakes it only wakes it: it and its repeats
// and release reach nothing else. Install on the application, so it sees
// every key at its window first.
class BacklightDimmer : public QObject
{
    Q_OBJECT
public:
    // The dimmest level that still shows the screen.
    static constexpr unsigned dimLevel = 1;

    explicit BacklightDimmer(QObject *parent = nullptr);

    bool dimmed() const { return m_dimmed; }
    const QTimer &dimTimer() const { return m_timer; }
    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    // Starts counting again with the new time; 0 stops, and lights the
    // panel if it was dim.
    void slotDimMinutes(int minutes);
    void dim();

private:
    void wake();

    QTimer m_timer;
    bool m_dimmed = false;
    // The key that woke the panel, until it is released.
    int m_wakingKey = 0;
};
