/*
 * Shows one of four cone pictures, narrow or wide and black or white, and a child ConeAngleNumber
 * that writes the cone's diameter. Every change of cone angle, fore colour or background colour id
 * goes through pickPicture, which chooses from the current angle and colour. The visible picture
 * is remembered in m_shown so that an unchanged choice does nothing. A background colour id sets
 * the fore colour, and the fore colour passes on to the number's font colour.
 */
#include "display/coneangle.h"

#include "display/coneanglenumber.h"
#include "display/glimageview.h"

ConeAngle::ConeAngle(QWindow *window, GLView *parent)
    : GaugeView(window, parent)
    , m_number(new ConeAngleNumber(window, this))
{
    addChild(m_number);
    // The array order must match the Picture enum, because m_pictures is indexed by Picture
    // values.
    const char *const paths[4]
        = { ":/images/Image_640X480Cone8_Black.png", ":/images/Image_640X480Cone8_White.png",
            ":/images/Image_640X480Cone20_Black.png", ":/images/Image_640X480Cone20_White.png" };
    for (int i = 0; i < 4; ++i) {
        m_pictures[i] = new GLImageView(window, this);
        m_pictures[i]->setImage(QString::fromLatin1(paths[i]));
        m_pictures[i]->setBlendTexure(true);
        m_pictures[i]->setExactPixelLocation(true);
        addChild(m_pictures[i]);
    }
    setNodeVisible(false);
    // This calls GLView's version directly, so the number's colour is not touched here;
    // pickPicture then chooses with white.
    GLView::setForeColor(Qt::white);
    pickPicture();
}

ConeAngle::Picture ConeAngle::pictureFor(int coneAngle, const QColor &foreColor)
{
    // Any other angle, for example 2, gives NoPicture; pickPicture then hides all four, since no
    // index equals -1.
    if (coneAngle != 0 && coneAngle != 1)
        return NoPicture;
    // Only exact black chooses a black picture; every other colour chooses white.
    const bool black = foreColor == QColor(Qt::black);
    if (coneAngle == 0)
        return black ? Narrow_Black : Narrow_White;
    return black ? Wide_Black : Wide_White;
}

void ConeAngle::pickPicture()
{
    const Picture shown = pictureFor(coneAngle(), foreColor());
    if (shown == m_shown)
        return;
    m_shown = shown;
    for (int i = 0; i < 4; ++i)
        m_pictures[i]->setVisible(i == shown);
}

void ConeAngle::setConeAngle(int angle)
{
    GaugeView::setConeAngle(angle);
    pickPicture();
}

void ConeAngle::setForeColor(const QColor &color)
{
    GLView::setForeColor(color);
    pickPicture();
    m_number->setFontColor(color);
}

void ConeAngle::setBackgroundColorId(int id)
{
    // m_colorId starts at -1, so the first real id is always applied; a repeated id skips the
    // colour work but still reaches the base.
    if (id != m_colorId) {
        m_colorId = id;
        const QColor color = textColor(id);
        GLView::setFontColor(color);
        setForeColor(color);
    }
    GaugeView::setBackgroundColorId(id);
}

void ConeAngle::setLocation(const QPointF &p)
{
    GaugeView::setLocation(p);
    // Only the two narrow pictures are moved from the base location; the wide ones are not placed
    // here.
    const QPointF narrow(p.x(), p.y() - 0.05);
    m_pictures[Narrow_Black]->setLocation(narrow);
    m_pictures[Narrow_White]->setLocation(narrow);
    m_number->setLocation(QPointF(p.x() + 0.006, p.y() - 0.185));
}
