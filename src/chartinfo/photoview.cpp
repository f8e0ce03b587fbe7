/*
 * Builds a dialog that shows a chart object's photo above its description and a caption naming the
 * direction the photo was taken from. The constructor reads the image, description and view
 * direction once, and caption() returns the caption label's text as directionText composed it.
 */
#include "photoview.h"

#include "chartinfo/viewframe.h"
#include "widgets/limage.h"

#include <QLabel>
#include <QVBoxLayout>

PhotoView::PhotoView(const navsdk::ChartObject &photo, QWidget *parent)
    : LDialog(QStringLiteral("InfoPhotoView"), parent)
    , m_image(new LImage)
    , m_caption(new QLabel)
{
    applyViewFrame(this);
    const QImage picture = photo.GetImage();
    if (!picture.isNull())
        m_image->setImage(new QImage(picture));
    m_image->setMinimumSize(640, 330);
    m_caption->setObjectName(QStringLiteral("labelCaption"));
    m_caption->setWordWrap(true);
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setText(tr("Photo") + directionText(photo.GetViewDirection()));
    auto *description = new QLabel(photo.GetDescription());
    description->setObjectName(QStringLiteral("labelDescription"));
    description->setWordWrap(true);
    description->setTextFormat(Qt::PlainText); // the chart's text, never rich text

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->addWidget(m_image, 1);
    layout->addWidget(description);
    layout->addWidget(m_caption);
    setFocusPolicy(Qt::StrongFocus);
    resize(700, 440);
}

QString PhotoView::caption() const
{
    return m_caption->text();
}

QString PhotoView::directionText(int degrees)
{
    // Any negative direction counts as unknown, so the sector table is only ever indexed from zero
    // or more degrees.
    if (degrees < 0)
        return tr(" viewed from") + tr(" unknown.");
    const QString points[]
        = { tr(" N"), tr(" NE"), tr(" E"), tr(" SE"), tr(" S"), tr(" SW"), tr(" W"), tr(" NW") };
    // Eight sectors of 45 degrees, each centred on its point.
    const int sector = ((degrees % 360) * 2 + 45) / 90 % 8;
    // For 100 degrees, (200 + 45) / 90 = 2 gives E; for 350, 745 / 90 = 8 wraps through % 8 to 0,
    // N.
    return tr(" viewed from") + points[sector];
}
