#pragma once

#include "chart/overlaywindow.h"

#include <QCoreApplication>
#include <QPoint>
#include <QSize>

// "Emulated lake — not for navigation", over the top right corner of the
// desktop unit's screen for as long as it runs on the emulated lake; at night
// in the night chart's colours, as everything over the chart.
class LakeNotice : public OverlayWindow
{
    Q_OBJECT
public:
    static constexpr QSize noticeSize { 236, 18 };
    static constexpr int screenMargin = 2;

    LakeNotice();
    // Embeds the notice in the main window, at its top right corner.
    void attach(QWidget *mainWindow);
    static QString text() { return tr("Emulated lake \u2014 not for navigation"); }

public slots:
    void slotLanguageChanged() { refresh(); }
    void slotNightMode(bool night);

protected:
    void draw(QPainter &painter) const override;

private:
    bool m_night = false;
};
