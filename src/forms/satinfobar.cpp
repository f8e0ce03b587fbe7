/*
 * Draws one channel as three children that resizeEvent places: the strength number on top, a
 * vertical bar, and the id below. setSatellite fills them and shows the bar, while clear empties
 * them, hides the bar and sets the id to -1. The bar's colour follows the used-in-fix flag.
 */
#include "satinfobar.h"

#include <QLabel>
#include <QProgressBar>

namespace {
constexpr int labelHeight = 22;

QString barStyle(const char *chunk)
{
    return QStringLiteral("QProgressBar { border: 1px solid #7f8c99; border-radius: 3px;"
                          " background: transparent; }"
                          "QProgressBar::chunk { background: %1; }")
        .arg(QLatin1String(chunk));
}
} // namespace

SatInfoBar::SatInfoBar(QWidget *parent)
    : QWidget(parent)
    , m_strengthLabel(new QLabel(this))
    , m_bar(new QProgressBar(this))
    , m_idLabel(new QLabel(this))
{
    m_strengthLabel->setAlignment(Qt::AlignCenter);
    m_idLabel->setAlignment(Qt::AlignCenter);
    m_bar->setOrientation(Qt::Vertical);
    m_bar->setRange(0, maxStrength);
    m_bar->setTextVisible(false);
    m_bar->setStyleSheet(barStyle("#8a96a3"));
    clear();
}

void SatInfoBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The bar is centred and at most 28 pixels wide: a channel 30 pixels wide gets a 22 pixel bar
    // at x = 4.
    const int barWidth = qMin(width() - 8, 28);
    m_strengthLabel->setGeometry(0, 0, width(), labelHeight);
    m_bar->setGeometry((width() - barWidth) / 2, labelHeight + 2, barWidth,
                       height() - 2 * labelHeight - 4);
    m_idLabel->setGeometry(0, height() - labelHeight, width(), labelHeight);
}

void SatInfoBar::setSatellite(int id, int strength, bool usedInFix)
{
    m_id = id;
    // Negative strengths read 0, and a strength above 60, such as 72, shows its own number over a
    // full bar.
    m_strength = qMax(0, strength);
    m_idLabel->setText(QString::number(id));
    m_strengthLabel->setText(QString::number(m_strength));
    m_bar->setValue(qMin(m_strength, maxStrength));
    m_bar->setVisible(true);
    showUsed(usedInFix);
}

void SatInfoBar::clear()
{
    m_id = -1;
    m_strength = 0;
    m_idLabel->clear();
    m_strengthLabel->clear();
    m_bar->setValue(0);
    m_bar->setVisible(false);
    showUsed(false);
}

void SatInfoBar::showUsed(bool used)
{
    // The style sheet is rebuilt only when the used flag changes.
    if (used == m_usedInFix)
        return;
    m_usedInFix = used;
    m_bar->setStyleSheet(barStyle(used ? "#2e9d3a" : "#8a96a3"));
}
