/*
 * Builds one bar flasher from six child views and lays them out in panel units taken from
 * glWindowFactor. The constructor's zoom flag picks the framed picture and whether the range scale
 * shows tenths. It also shows either the depth legend (zoom flasher) or the zoom bar (main
 * flasher), never both. setSize ends in setLocation, so every resize also re-places the children
 * around the current location.
 */
#include "display/verticalflasher.h"

#include "display/depthlegend.h"
#include "display/depthnumber.h"
#include "display/plot.h"
#include "display/rangescale.h"
#include "display/sonarimage.h"
#include "display/zoombar.h"

VerticalFlasher::VerticalFlasher(QWindow *window, GLView *parent, bool zoom)
    : SonarView(window, parent)
    , m_image(new SonarImage(window, this))
    , m_plot(new Plot(window, this))
    , m_rangeScale(new RangeScale(window, this))
    , m_zoomBar(new ZoomBar(window, this))
    , m_depthNumber(new DepthNumber(window, this))
    , m_depthLegend(new DepthLegend(window, this))
{
    addChild(m_image);
    addChild(m_plot);
    addChild(m_rangeScale);
    addChild(m_zoomBar);
    addChild(m_depthNumber);
    addChild(m_depthLegend);
    // The flasher starts with its node hidden; showing it is left to the owner.
    setNodeVisible(false);
    setIsZoom(zoom);

    m_image->setBlendTexure(true);
    m_image->setImage(zoom ? QStringLiteral(":/images/Image_640X480VuzadodeZoom.png")
                           : QStringLiteral(":/images/Image_640X480Vuzadode.png"));
    m_plot->setNumPlotterColumns(1);

    const QTextOption centred(Qt::AlignHCenter);
    m_rangeScale->setTextOption(QTextOption(Qt::AlignRight));
    m_rangeScale->setShowTickMarks(false);
    m_rangeScale->setFont(resizeFont(m_rangeScale->font(), scaleFontSize));
    m_rangeScale->setShowTenths(zoom);
    m_depthNumber->setFont(resizeFont(m_depthNumber->font(), depthFontSize));
    m_depthNumber->setTextOption(centred);
    m_depthNumber->setShowTenths(true);
    m_depthLegend->setFont(resizeFont(m_depthLegend->font(), legendFontSize));
    m_depthLegend->setTextOption(centred);
    m_depthLegend->setVisible(zoom);
    m_zoomBar->setVisible(!zoom);

    // Any size will do here: setSize ignores its argument, derives every size from the window
    // factor and then places the children.
    setSize(QSizeF(-1, -1));
}

void VerticalFlasher::setSize(const QSizeF &)
{
    const QPointF f = glWindowFactor();
    const double fx = f.x(), fy = f.y();
    // With a window factor of (1, 1) the flasher is 0.1375 wide and 1 tall. Its plot is narrower
    // in the zoom flasher, 0.05 against 0.06325.
    SonarView::setSize(QSizeF(0.1375 * fx, fy));
    m_image->setSize(QSizeF(0.1375 * fx, 0.99375 * fy));
    m_plot->setSize(QSizeF((isZoom() ? 0.05 : 0.06325) * fx, 0.77 * fy));
    m_zoomBar->setSize(QSizeF(0.03 * fx, 0.77 * fy));
    // As tall as the echo column, so that each number stands at its echo.
    m_rangeScale->setSize(QSizeF(0.1375 * fx, 0.77 * fy));
    m_depthNumber->setSize(QSizeF(0.1, 0.0665));
    setLocation(location());
}

void VerticalFlasher::setLocation(const QPointF &p)
{
    SonarView::setLocation(p);
    const QPointF f = glWindowFactor();
    const double fx = f.x(), fy = f.y();
    // The plot, zoom bar and range scale all start at this row, 0.14 of the factor's height past
    // the flasher's location, so that their columns line up.
    const double columnTop = p.y() + 0.14 * fy;
    m_image->setLocation(p);
    // The plot sits right of the location in the zoom flasher and left of it in the main one.
    m_plot->setLocation(QPointF(p.x() + (isZoom() ? 0.05 : -0.034375) * fx, columnTop));
    m_zoomBar->setLocation(QPointF(p.x() + 0.07 * fx, columnTop));
    m_rangeScale->setLocation(QPointF(p.x() + (isZoom() ? -0.052 : -0.02) * fx, columnTop));
    m_depthNumber->setLocation(QPointF(p.x(), p.y() - 0.85 * fy));
    m_depthLegend->setLocation(QPointF(p.x() + 0.006, p.y() + 0.87 * fy));
}
