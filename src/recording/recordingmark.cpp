/*
 * Draws the recording indicator as an overlay window of its own. attach() embeds it hidden at
 * placement in the sonar window, slotRecording shows and raises it while a recording runs, and
 * draw paints a translucent rounded box with a red dot and "REC". Until attach has made the
 * container, slotRecording does nothing.
 */
#include "recordingmark.h"

#include <QFont>
#include <QPainter>
#include <QWidget>

RecordingMark::RecordingMark()
{
    setObjectName(QStringLiteral("Recording Mark"));
    resize(markSize);
}

void RecordingMark::attach(QWidget *parent)
{
    QWidget *box = embed(parent, QStringLiteral("recording_mark"));
    box->setGeometry(QRect(placement, markSize));
    box->hide();
}

void RecordingMark::slotRecording(bool on)
{
    if (!container())
        return;
    container()->setVisible(on);
    if (on) {
        // Raised each time it is shown, so it stays above siblings added after attach.
        container()->raise();
        refresh();
    }
}

void RecordingMark::draw(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(20, 20, 20, 200));
    painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(markSize)), 5, 5);
    painter.setBrush(QColor(230, 30, 30));
    // The dot's centre at (12, 12) with radius 6 centres it in the 24-pixel height; the text
    // starts at x 22, 4 pixels right of the dot's edge.
    painter.drawEllipse(QPointF(12, 12), 6, 6);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(14);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // "REC" is the mark's picture, the same in every language.
    painter.drawText(QRectF(22, 0, markSize.width() - 24, markSize.height()), Qt::AlignVCenter,
                     QStringLiteral("REC"));
}
