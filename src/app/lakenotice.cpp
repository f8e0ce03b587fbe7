/*
 * Paints a fixed-size rounded notice with centred text in the main window's top right corner. Its
 * colours switch between day and night, and it repaints only when the mode changes or the language
 * changes.
 */
#include "lakenotice.h"

#include <QFont>
#include <QPainter>
#include <QWidget>

LakeNotice::LakeNotice()
{
    setObjectName(QStringLiteral("Lake Notice"));
    resize(noticeSize);
}

void LakeNotice::attach(QWidget *mainWindow)
{
    QWidget *box = embed(mainWindow, QStringLiteral("lake_notice"));
    const QSize screen = mainWindow->size();
    // The notice sits screenMargin from the top and right edges. Example: on an 800-pixel-wide
    // window, x = 800 - 236 - 2 = 562 and y = 2.
    box->setGeometry(QRect(QPoint(screen.width() - noticeSize.width() - screenMargin, screenMargin),
                           noticeSize));
    box->show();
    box->raise();
}

void LakeNotice::slotNightMode(bool night)
{
    // This avoids a repaint when the mode has not changed.
    if (night == m_night)
        return;
    m_night = night;
    refresh();
}

void LakeNotice::draw(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // By night the night chart's panel and text (the status line's).
    painter.setBrush(m_night ? QColor(0x26, 0x22, 0x1a, 210) : QColor(20, 20, 20, 210));
    painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(noticeSize)), 4, 4);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(m_night ? QColor(0xc8, 0xb2, 0x84) : QColor(255, 200, 60));
    painter.drawText(QRectF(QPointF(0, 0), QSizeF(noticeSize)), Qt::AlignCenter, text());
}
