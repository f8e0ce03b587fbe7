#pragma once

#include "widgets/ldialog.h"
#include "widgets/lfonts.h"

// The look every chart information view shares: an opaque panel in the
// system colours, so it stays readable over the chart.
inline void applyViewFrame(LDialog *view)
{
    view->setAttribute(Qt::WA_StyledBackground);
    // The scheme's window colour without its transparency: a view opened
    // from another must not show the first one's text through it.
    QColor panel = view->palette().color(QPalette::Window);
    panel.setAlpha(255);
    view->setStyleSheet(
        QStringLiteral("LDialog, QDialog, QWidget#%1 { background: %2;"
                       " border: 2px solid palette(highlight); border-radius: 8px; }")
            .arg(view->objectName(), panel.name()));
    QFont font(QLatin1String(LFonts::boxFamily));
    font.setPointSize(12);
    view->setFont(font);
}
