/*
 * Builds the circular flasher from child nodes: the plot ring, a dial picture for each size, the
 * range scale, the depth number and its legend. Only one dial picture is visible at a time.
 * Changing the size swaps them, places the depth and legend at that size's offsets from
 * FlasherParams, and resizes the depth font. The constructor starts in the normal size.
 */
#include "flasher.h"

#include "circularplot.h"
#include "circularrangescale.h"
#include "depthlegend.h"
#include "depthnumber.h"
#include "flasherparams.h"
#include "sonarimage.h"

Flasher::Flasher(QWindow *window, GLView *parent, int slices)
    : SonarView(window, parent)
    , m_plot(new CircularPlot(window, this, slices))
    , m_bigImage(new SonarImage(window, this))
    , m_smallImage(new SonarImage(window, this))
    , m_rangeScale(new CircularRangeScale(window, this))
    , m_depthNumber(new DepthNumber(window, this))
    , m_depthLegend(new DepthLegend(window, this))
{
    addChild(m_plot);
    addChild(m_bigImage);
    addChild(m_smallImage);
    addChild(m_rangeScale);
    addChild(m_depthNumber);
    addChild(m_depthLegend);
    setNodeVisible(false);
    m_bigImage->setBlendTexure(true);
    m_smallImage->setBlendTexure(true);
    m_bigImage->setImage(QString::fromLatin1(FlasherParams::getParams(true).imagePath));
    m_smallImage->setImage(QString::fromLatin1(FlasherParams::getParams(false).imagePath));
    // The base version is called directly to record the normal size without running this class's
    // layout during construction.
    SonarView::setIsBig(false);
    m_bigImage->setVisible(false);
    m_plot->setNumPlotterColumns(1);
    m_rangeScale->setFont(resizeFont(QFont(), 16));
    const FlasherParams &params = FlasherParams::getParams(false);
    const QTextOption centred(Qt::AlignHCenter | Qt::AlignBaseline);
    m_depthNumber->setFont(resizeFont(m_depthNumber->font(), params.depthFontSize));
    m_depthNumber->setTextOption(centred);
    // The legend font is derived from the depth number's already resized font, given the legend
    // size from the normal-size parameters.
    m_depthLegend->setFont(resizeFont(m_depthNumber->font(), params.legendFontSize));
    m_depthLegend->setTextOption(centred);
    setSize(QSizeF(0.5, 1.0));
}

void Flasher::setIsBig(bool big)
{
    // The pictures are switched on every call, so they match big even when the size flag is
    // already set.
    m_bigImage->setVisible(big);
    m_smallImage->setVisible(!big);
    const bool changed = big != isBig();
    SonarView::setIsBig(big);
    // The layout and font are redone only on a real size change; the legend keeps its font.
    if (!changed)
        return;
    // Placing at the same location again moves the depth and legend to the new size's offsets.
    setLocation(location());
    m_depthNumber->setFont(
        resizeFont(m_depthNumber->font(), FlasherParams::getParams(big).depthFontSize));
}

void Flasher::setLocation(const QPointF &p)
{
    SonarView::setLocation(p);
    const FlasherParams &params = FlasherParams::getParams(isBig());
    m_depthNumber->setLocation(QPointF(p.x(), p.y() + params.depthOffsetY));
    m_depthLegend->setLocation(QPointF(p.x(), p.y() + params.legendOffsetY));
}
