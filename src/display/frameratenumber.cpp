/*
 * Counts frames per second and draws the count as text. Every visible drawGL reads the clock and
 * feeds the frame interval through two exponential filters. The texture is rebuilt only when the
 * whole-number rate changes. The clock is either given by the caller or created and owned by this
 * node.
 */
#include "frameratenumber.h"

#include <QImage>
#include <QPainter>

FrameRateNumber::FrameRateNumber(QWindow *window, GLView *parent, Timebase *clock)
    : SonarView(window, parent)
    , m_clock(clock ? clock : new Timebase)
    , m_ownsClock(!clock)
{
    setBlendTexure(true);
}

FrameRateNumber::~FrameRateNumber()
{
    if (m_ownsClock)
        delete m_clock;
}

void FrameRateNumber::setAntialiased(bool on)
{
    if (on == antialiased())
        return;
    SonarView::setAntialiased(on);
    GLView::setShouldUpdateTexture(true);
}

void FrameRateNumber::setFont(const QFont &font)
{
    if (font == this->font())
        return;
    SonarView::setFont(font);
    GLView::setShouldUpdateTexture(true);
}

void FrameRateNumber::setFontColor(const QColor &color)
{
    if (color == fontColor())
        return;
    SonarView::setFontColor(color);
    GLView::setShouldUpdateTexture(true);
}

void FrameRateNumber::averageFrameRate()
{
    const uint32_t now = m_clock->getTimeuS();
    // The subtraction is unsigned, so it stays right across the clock's wraparound.
    const uint32_t elapsed = now - m_previousTime;
    m_previousTime = now;
    // The first frame and a zero interval only record the time, so no division by zero occurs.
    if (!m_havePrevious || elapsed == 0) {
        m_havePrevious = true;
        return;
    }
    // For example, 16667 µs between frames gives an instant rate of about 60.
    m_instant = 1.0e6f / float(elapsed);
    m_smoothed = 0.03f * m_instant + 0.97f * m_smoothed;
    // Both filters start at 0 and take 3 % of their input per frame, so the count rises towards
    // the true rate over many frames.
    m_averaged = 0.03f * m_smoothed + 0.97f * m_averaged;
    // The rate is truncated, and only a change of the whole number triggers a repaint.
    const unsigned rate = unsigned(m_averaged);
    if (rate != m_frameRate) {
        m_frameRate = rate;
        GLView::setShouldUpdateTexture(true);
    }
}

void FrameRateNumber::updateTexture()
{
    const QString text = QString::number(m_frameRate);
    // The texture is skipped only when the text is unchanged and a texture already exists, so the
    // first call always draws.
    if (text == m_text && texture())
        return;
    m_text = text;
    const QSize pixels = glSizeToWindowPixelSize(size());
    // A node with no pixel size gets no image.
    if (pixels.width() <= 0 || pixels.height() <= 0)
        return;
    QImage image(np2Size(pixels.width(), pixels.height()), QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The font size is set from the node's pixel height, and the text's baseline sits on the
    // bottom pixel row.
    painter.setFont(QFont(font().family(), pixels.height()));
    painter.setPen(fontColor());
    painter.setRenderHint(QPainter::TextAntialiasing, antialiased());
    painter.drawText(QPoint(0, pixels.height()), m_text);
    painter.end();
    replaceTexture(image, true, true);
    GLView::setShouldUpdateVertices(true);
}

void FrameRateNumber::drawGL()
{
    if (!visible())
        return;
    averageFrameRate();
    SonarView::drawGL();
}
