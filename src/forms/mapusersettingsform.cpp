/*
 * Builds one check box per standard chart detail that the chart viewer reports, and each box holds
 * the engine's description and standard state as properties. Each show runs refresh, which ticks
 * every box from the stored details list or from its standard state and then clears the change
 * flag. Any later toggle, by hand or through Check All and Uncheck All, sets that flag. Hiding the
 * page then stores the boxes as a details list and selects the user details type.
 */
#include "mapusersettingsform.h"

#include "chart/lchartviewer.h"
#include "chart/mapsystem.h"
#include "forms/mapmenu.h"
#include "settings/userchartsettings.h"
#include "widgets/lcheckbox.h"
#include "widgets/lpushbutton.h"

#include <navsdk/chartsettings.h>

#include <QEvent>
#include <QLabel>

namespace {
// Boxes sit 38 pixels apart from 40 pixels down, below the heading: the third box (i = 2) is at y
// = 40 + 2 × 38 = 116.
constexpr int rowHeight = 38;
constexpr int firstRow = 40;
} // namespace

MapUserSettingsForm::MapUserSettingsForm(MapSystem *mapSystem, QWidget *parent)
    : LKeyNavWidget(QStringLiteral("MapUserSettingsForm"), parent, 1)
    , m_heading(new QLabel(this))
    , m_checkAll(new LPushButton(this))
    , m_uncheckAll(new LPushButton(this))
{
    setLightIcon(QIcon(QStringLiteral(":/images/GPS-16x16-rgb224.png")));
    setDarkIcon(QIcon(QStringLiteral(":/images/GPS-16x16-rgb32.png")));
    m_heading->setGeometry(10, 4, 300, 28);
    const std::vector<navsdk::ChartDetail> details
        = mapSystem->chartViewer()->GetChartSettings()->GetStandardChartDetails();
    for (size_t i = 0; i < details.size(); ++i) {
        auto *box = new LCheckBox(this);
        box->setObjectName(QStringLiteral("cbx%1").arg(i));
        // The engine's own description names the detail in the stored list;
        // the box shows it translated.
        box->setProperty("detail", details[i].GetDescription());
        box->setProperty("standardState", details[i].GetState());
        box->setFocusPolicy(Qt::StrongFocus);
        box->setGeometry(10, firstRow + int(i) * rowHeight, 300, 32);
        // Toggles made by refresh also set the flag, but refresh clears it after loading, so only
        // later changes are stored on hide.
        connect(box, &QCheckBox::toggled, this, [this] { m_changed = true; });
        m_boxes << box;
    }
    m_checkAll->setObjectName(QStringLiteral("pushButtonCheckAll"));
    m_checkAll->setGeometry(340, firstRow, 180, 34);
    m_checkAll->setFocusPolicy(Qt::StrongFocus);
    // setChecked emits toggled only for a box whose state differs, so Check All on boxes that are
    // all ticked already leaves the flag unset.
    connect(m_checkAll, &QPushButton::clicked, this, [this] { setAll(true); });
    m_uncheckAll->setObjectName(QStringLiteral("pushButtonUncheckAll"));
    m_uncheckAll->setGeometry(340, firstRow + rowHeight + 6, 180, 34);
    m_uncheckAll->setFocusPolicy(Qt::StrongFocus);
    connect(m_uncheckAll, &QPushButton::clicked, this, [this] { setAll(false); });
    retranslate();
}

void MapUserSettingsForm::retranslate()
{
    setTitle(tr("Details"));
    m_heading->setText(tr("User Settings"));
    m_checkAll->setText(tr("Check All"));
    m_uncheckAll->setText(tr("Uncheck All"));
    for (LCheckBox *box : qAsConst(m_boxes))
        box->setText(detailName(box->property("detail").toString()));
}

QString MapUserSettingsForm::detailName(const QString &description)
{
    // The engine's descriptions, for the translation file.
    static const char *const names[] = {
        QT_TR_NOOP("Coastline"),      QT_TR_NOOP("Lakes"),
        QT_TR_NOOP("Depth areas"),    QT_TR_NOOP("Depth contours"),
        QT_TR_NOOP("Spot soundings"), QT_TR_NOOP("Chart objects"),
        QT_TR_NOOP("Latitude and longitude grid"),
    };
    // The table is never read: QT_TR_NOOP only puts these names in the translation file. At run
    // time tr finds them by the description's text and returns any unlisted description unchanged.
    Q_UNUSED(names)
    return tr(description.toLatin1().constData());
}

void MapUserSettingsForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        MapMenu::updateTabsAround(this);
    }
    LKeyNavWidget::changeEvent(event);
}

void MapUserSettingsForm::refresh()
{
    // The stored choice where it names a detail, else the detail's standard state.
    const QStringList stored = _userChartSettings.chartDetails();
    blockAllSignals(true);
    for (LCheckBox *box : qAsConst(m_boxes)) {
        bool on = box->property("standardState").toBool();
        for (const QString &entry : stored) {
            // An entry is one flag character followed by a description, so "0Lakes" unticks the
            // box whose detail is "Lakes"; the first matching entry wins.
            if (entry.midRef(1) == box->property("detail").toString()) {
                on = entry.startsWith(QLatin1Char('1'));
                break;
            }
        }
        box->setChecked(on);
    }
    blockAllSignals(false);
    m_changed = false;
}

// Entries follow the boxes' order, which is the engine's order, for example "1Coastline" for a
// ticked coastline box.
QStringList MapUserSettingsForm::detailsList() const
{
    QStringList list;
    for (const LCheckBox *box : m_boxes)
        list << (box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"))
            + box->property("detail").toString();
    return list;
}

void MapUserSettingsForm::setAll(bool on)
{
    for (LCheckBox *box : qAsConst(m_boxes))
        box->setChecked(on);
}

void MapUserSettingsForm::showEvent(QShowEvent *event)
{
    refresh();
    LKeyNavWidget::showEvent(event);
}

void MapUserSettingsForm::hideEvent(QHideEvent *event)
{
    // The flag is cleared before writing, so a page hidden without a change stores nothing and
    // keeps the current chart details type.
    if (m_changed) {
        m_changed = false;
        _userChartSettings.setChartDetails(detailsList());
        _userChartSettings.setChartDetailsType(navsdk::eDetailsUser);
    }
    LKeyNavWidget::hideEvent(event);
}
