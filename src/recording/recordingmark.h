#pragma once

#include "chart/overlaywindow.h"

// The small red mark at the top of the sonar picture while a recording runs:
// a window of its own, so the sonar window draws nothing more for it.
class RecordingMark : public OverlayWindow
{
    Q_OBJECT
public:
    static constexpr QSize markSize { 58, 24 };
    static constexpr QPoint placement { 6, 6 };

    RecordingMark();
    // Embeds the mark, hidden, in the window that holds the sonar picture at
    // its top left.
    void attach(QWidget *parent);

public slots:
    void slotRecording(bool on);

protected:
    void draw(QPainter &painter) const override;
};
