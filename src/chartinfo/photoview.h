#pragma once

#include "widgets/ldialog.h"

#include <navsdk/chartobject.h>

class LImage;
class QLabel;

// A panoramic photo of a chart object, scaled to fit, with the direction it
// was taken from.
class PhotoView : public LDialog
{
    Q_OBJECT
public:
    explicit PhotoView(const navsdk::ChartObject &photo, QWidget *parent = nullptr);

    // " viewed from" and the compass point of a direction in degrees, or
    // " unknown." for a negative one.
    static QString directionText(int degrees);

    LImage *image() const { return m_image; }
    // "Photo viewed from" and where from.
    QString caption() const;

private:
    LImage *m_image;
    QLabel *m_caption;
};
