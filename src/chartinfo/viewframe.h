#pragma once

#include "widgets/ldialog.h"
#include "widgets/lfonts.h"

// The look every chart information view shares: an opaque panel in the
// system colours, so it stays readable over the chart.
inline void applyViewFrame(LDialog *view)
{
    view->setAttribute(Qt::WA_StyledBackground);
    view->setStyleSheet(
        QStringLiteral("LDialog, QDialog, QWidget#%1 { background: palette(window);"
                       " border: 2px solid palette(highlight); border-radius: 8px; }")
            .arg(view->objectName()));
    QFont font(QLatin1String(LFonts::boxFamily));
    font.setPointSize(12);
    view->setFont(font);
}
