#pragma once

#include "sonarview.h"

#include <QCoreApplication>

// The unit under the flasher's depth ("FEET" or "M"), or "ZOOM" at the head
// of a bar flasher.
class DepthLegend : public SonarView
{
    Q_DECLARE_TR_FUNCTIONS(DepthLegend)
public:
    DepthLegend(QWindow *window, GLView *parent);

    void setAntialiased(bool on) override;
    void setIsBig(bool big) override;
    void setFont(const QFont &font) override;
    void setFontColor(const QColor &color) override;
    void setForeColor(const QColor &color) override { setFontColor(color); }
    void setBackgroundColorId(int id) override;
    void updateTexture() override;
    void updateVertices() override;

    // The legend of a bar flasher (any parent but the circular flasher).
    bool inBarFlasher() const;
    QString text() const;

private:
    QSize m_textPixels { 10, 10 };
};
