/*
 * A tab bar that draws the highlight frame around its current tab while highlighting is on. It
 * ignores every key, leaving them to the tab widget.
 */
#include "ltabbar.h"

#include <QKeyEvent>
#include <QPainter>

LTabBar::LTabBar(QWidget *parent)
    : QTabBar(parent)
{
}

void LTabBar::setShouldHighlight(bool on)
{
    // Repaints only on a real change.
    if (on == m_shouldHighlight)
        return;
    m_shouldHighlight = on;
    update();
}

void LTabBar::paintEvent(QPaintEvent *event)
{
    QTabBar::paintEvent(event);
    // An empty bar has index -1 and no tab to frame.
    if (!m_shouldHighlight || currentIndex() < 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 3));
    painter.drawRoundedRect(QRectF(tabRect(currentIndex())).adjusted(1.5, 1.5, -1.5, -1.5), 5, 5);
}

void LTabBar::keyPressEvent(QKeyEvent *event)
{
    // The tab widget moves between tabs; the bar keeps no keys of its own.
    event->ignore();
}
