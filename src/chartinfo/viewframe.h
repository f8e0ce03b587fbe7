#pragma once

#include "widgets/ldialog.h"
#include "widgets/lfonts.h"

// The look every chart information view shares: a panel in the system
// colours, framed. A view opened over another is opaque, so that the first
// one's text does not show through it; the object list lets the chart show
// through, as the menus do.
inline void applyViewFrame(LDialog *view, bool overAnotherView = true)
{
    view->setAttribute(Qt::WA_StyledBackground);
    QColor panel = view->palette().color(QPalette::Window);
    if (overAnotherView)
        panel.setAlpha(255);
    view->setStyleSheet(
        QStringLiteral("LDialog, QDialog, QWidget#%1 { background: rgba(%2, %3, %4, %5);"
                       " border: 2px solid palette(highlight); border-radius: 8px; }")
            .arg(view->objectName())
            .arg(panel.red())
            .arg(panel.green())
            .arg(panel.blue())
            .arg(panel.alpha()));
    QFont font(QLatin1String(LFonts::boxFamily));
    font.setPointSize(12);
    view->setFont(font);
}
