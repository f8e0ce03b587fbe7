/*
 * Keeps the map Settings page and the user's chart settings in step in both directions. refresh
 * reads every setting into the controls, converting depths from the stored metres into the
 * engine's depth unit. It runs on each show, on a language change, and on night mode or chart
 * engine changes while the page is visible. Each control's slot writes one setting back,
 * converting to metres or to alpha where needed, and updates the slider labels. The page also adds
 * the "Details" tab to the map menu when the details type becomes "User" and removes it when the
 * type leaves "User".
 */
#include "mapmenuform.h"

#include "chart/lchartviewer.h"
#include "chart/mapsystem.h"
#include "chart/multilayerinterface.h"
#include "forms/chartenginewatch.h"
#include "forms/mapmenu.h"
#include "forms/mapusersettingsform.h"
#include "settings/userchartsettings.h"
#include "settings/usersettings.h"
#include "ui_mapmenuform.h"

#include <navsdk/converter.h>

#include <QEvent>

namespace {
// The stored name for no layer; it is compared untranslated, and only its display text is
// translated.
const QString noLayer = QStringLiteral("None");
// The stored depth-contour value meaning "All"; the contour slider's top step maps to it instead
// of a depth.
constexpr float allContours = 255.0f;

float toMeters(int value, navsdk::EDepthUnit unit)
{
    // Converts through the engine; fromMeters rounds to whole slider steps, so a stored 3 m shown
    // in feet (about 9.84) becomes 10.
    return float(navsdk::Converter::ConvertDepth(value, unit, navsdk::eDepthMeters));
}

int fromMeters(float meters, navsdk::EDepthUnit unit)
{
    return qRound(navsdk::Converter::ConvertDepth(meters, navsdk::eDepthMeters, unit));
}
} // namespace

MapMenuForm::MapMenuForm(MapSystem *mapSystem, MapMenu *menu, QWidget *parent)
    : LKeyNavWidget(QStringLiteral("MapMenuForm"), parent, 1)
    , ui(std::make_unique<Ui::MapMenuForm>())
    , m_mapSystem(mapSystem)
    , m_cartridgeManager(mapSystem->cartridgeManager())
    , m_menu(menu)
{
    ui->setupUi(this);
    setTitle(tr("Settings"));
    setLightIcon(QIcon(QStringLiteral(":/images/GPS-16x16-rgb224.png")));
    setDarkIcon(QIcon(QStringLiteral(":/images/GPS-16x16-rgb32.png")));
    // The menu is built once the run state connects its objects: this page
    // connects at once.
    connect(&_userChartSettings, &UserChartSettings::signalChartDetailsType, this,
            &MapMenuForm::slotChartDetailsType);
    // mapSystem must not be null: it is used here and in the initialiser list.
    connect(mapSystem->chartViewMultiLayer(), &MultilayerInterface::signalLayersListChanged, this,
            &MapMenuForm::slotLayersListChanged);
    connect(&_userSettings, &UserSettings::signalNightMode, this, [this] {
        // A hidden page skips the work; showEvent refreshes it when it comes back.
        if (isVisible())
            refresh();
    });
    connect(new ChartEngineWatch(m_cartridgeManager, this), &ChartEngineWatch::signalChanged, this,
            [this] {
                if (isVisible())
                    refresh();
            });
}

MapMenuForm::~MapMenuForm() = default;

void MapMenuForm::showEvent(QShowEvent *event)
{
    // Refreshed before the base class handles the show, so the page appears with current values.
    refresh();
    LKeyNavWidget::showEvent(event);
}

void MapMenuForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        setTitle(tr("Settings"));
        // The tab text follows the title, so the map menu's tab bar is refreshed.
        m_menu->updateTabs();
        refresh();
    }
    LKeyNavWidget::changeEvent(event);
}

navsdk::EChartDetailsType MapMenuForm::chartDetailsType() const
{
    return _userChartSettings.chartDetailsType();
}

navsdk::EDepthUnit MapMenuForm::depthUnit() const
{
    return m_cartridgeManager ? m_cartridgeManager->GetGlobalSettings().GetDepthUnit()
                              : navsdk::eDepthMeters;
}

int MapMenuForm::safetyDepthMaximum(navsdk::EDepthUnit unit)
{
    switch (unit) {
    case navsdk::eDepthFeet:
        return 60;
    case navsdk::eDepthFathoms:
        return 10;
    default:
        // Any other unit, metres included, gets 20.
        return 20;
    }
}

int MapMenuForm::transparencyPercent(int alpha)
{
    // Rounds in both directions: alpha 128 shows as 50%, and 50% stores alpha 128 (127.5 rounded
    // up).
    return qRound(alpha * 100.0 / 255.0);
}

int MapMenuForm::transparencyAlpha(int percent)
{
    return qRound(percent * 255.0 / 100.0);
}

void MapMenuForm::refresh()
{
    const UserChartSettings &s = _userChartSettings;
    const navsdk::EDepthUnit unit = depthUnit();
    const int safetyTop = safetyDepthMaximum(unit);
    // The controls are set inside the blocked span, so the on_ slots, which write settings, are
    // not run by refresh.
    blockAllSignals(true);
    ui->comboBoxView->setCurrentIndex(s.mode2D() ? 0 : 1);
    ui->horizontalSlider3DPitch->setValue(qRound(s.pitch3D()));
    ui->checkBox2DShading->setChecked(s.shading2D());
    ui->checkBoxEasyView->setChecked(s.easyViewMode());
    ui->checkBoxCommunityEdits->setChecked(s.communityEdit());
    // Nothing supplies community edits: the box stays locked, with the reason beside it.
    const bool community
        = m_cartridgeManager
        && m_cartridgeManager->GetFeatureAvailability(navsdk::eFeatureCommunityLayer) == 0;
    // An availability of 0 counts as available; the sonar charts box below uses the same test on
    // depth shading.
    ui->checkBoxCommunityEdits->setEnabled(community);
    ui->labelCommunityEditsReason->setVisible(!community);
    ui->checkBoxSonarCharts->setChecked(s.sonarChartMode());
    ui->checkBoxSonarCharts->setEnabled(
        m_cartridgeManager
        && m_cartridgeManager->GetFeatureAvailability(navsdk::eFeatureDepthShading) == 0);
    ui->checkBoxDynamicIcons->setChecked(s.dynamicIcons());
    ui->checkBoxPresentationUS->setChecked(s.chartSymbol() == navsdk::eSymbolUSA);
    ui->comboBoxDetails->setCurrentIndex(s.chartDetailsType());
    // Night mode overrides the chart palette: the combo shows it and waits.
    const bool night = _userSettings.nightMode();
    // Example: with night mode on, the combo shows the night palette and is disabled, while the
    // stored palette stays as it was.
    ui->comboBoxColors->setCurrentIndex(night ? navsdk::ePaletteNight : s.chartPalette());
    ui->comboBoxColors->setEnabled(!night);
    ui->comboBoxRotation->setCurrentIndex(s.viewRotationMode() == TrackUp ? 1 : 0);

    QSlider *safety = ui->horizontalSliderSafetyDepth;
    // Example in feet: the safety slider runs 0 to 60 with ticks every 10, and the contour slider
    // runs 0 to 61, where 61 means "All".
    safety->setRange(0, safetyTop);
    safety->setTickInterval(unit == navsdk::eDepthFeet ? 10 : 1);
    safety->setValue(fromMeters(s.safetyDepth(), unit));
    QSlider *contours = ui->horizontalSliderDepthContours;
    contours->setRange(0, safetyTop + 1);
    contours->setTickInterval(safety->tickInterval());
    // A stored value of allContours or more shows as the top step. Any other depth is capped at
    // the safety maximum, so it never lands on the "All" step; in metres, a stored 25 shows as 20.
    contours->setValue(s.depthContours() >= allContours
                           ? contours->maximum()
                           : qMin(fromMeters(s.depthContours(), unit), safetyTop));

    fillLayers();
    ui->horizontalSliderLayerTransparency->setValue(
        transparencyPercent(s.multiLayerTransparency()));
    ui->comboBoxLayerMode->setCurrentIndex(s.multiLayerMode());
    blockAllSignals(false);
    // Enabling and labels come after the values because they read the controls.
    enableViewControls();
    showSliderLabels();
}

// The engine's own layer names, for the translation file.
[[maybe_unused]] static const char *const layerNames[] = { QT_TRANSLATE_NOOP("MapMenuForm", "Grid") };

void MapMenuForm::fillLayers()
{
    // Each row carries the layer's stored name; "None" is shown translated.
    QListWidget *list = ui->listWidgetLayers;
    // Blocked, so clearing and refilling the list do not run the row slot and store a name.
    const QSignalBlocker blocker(list);
    list->clear();
    // Row 0 is always "None", so any current row above 0 means a layer is chosen.
    QStringList names(noLayer);
    if (m_mapSystem)
        names << m_mapSystem->chartViewMultiLayer()->GetLayersList();
    for (const QString &name : qAsConst(names)) {
        // The engine names its layers in English ("Grid").
        auto *item = new QListWidgetItem(name == noLayer ? tr("None") : tr(qPrintable(name)), list);
        item->setData(Qt::UserRole, name);
        if (name == _userChartSettings.multiLayerName())
            list->setCurrentItem(item);
    }
    // A stored name missing from the list shows "None" without changing the setting, since the
    // list's signals are blocked.
    if (!list->currentItem())
        list->setCurrentRow(0);
    enableLayerControls();
}

void MapMenuForm::enableLayerControls()
{
    // Mode and transparency apply only to a shown layer, so they are disabled on "None".
    const bool layerShown = ui->listWidgetLayers->currentRow() > 0;
    ui->labelLayerMode->setEnabled(layerShown);
    ui->comboBoxLayerMode->setEnabled(layerShown);
    ui->labelLayerTransparency->setEnabled(layerShown);
    ui->horizontalSliderLayerTransparency->setEnabled(layerShown);
}

void MapMenuForm::slotLayersListChanged()
{
    fillLayers();
}

void MapMenuForm::enableViewControls()
{
    // View index 0 is 2D: shading applies there, and pitch does not.
    const bool twoD = ui->comboBoxView->currentIndex() == 0;
    ui->checkBox2DShading->setEnabled(twoD);
    ui->horizontalSlider3DPitch->setEnabled(!twoD);
    ui->label3DPitch->setEnabled(!twoD);
}

void MapMenuForm::showSliderLabels()
{
    const navsdk::EDepthUnit unit = depthUnit();
    const QString unitText = unit == navsdk::eDepthFeet ? tr("ft")
        : unit == navsdk::eDepthFathoms                 ? tr("fa")
                                                        : tr("m");
    ui->label3DPitch->setText(tr("3D Pitch") + ' '
                              + QString::number(ui->horizontalSlider3DPitch->value())
                              + QStringLiteral("°"));
    ui->labelSafetyDepth->setText(tr("Safety Depth") + ' '
                                  + QString::number(ui->horizontalSliderSafetyDepth->value())
                                  + unitText);
    QSlider *contours = ui->horizontalSliderDepthContours;
    ui->labelDepthContours->setText(tr("Depth Contours") + ' '
                                    + (contours->value() == contours->maximum()
                                           ? tr("All", "depth contours")
                                           : QString::number(contours->value()) + unitText));
    ui->labelLayerTransparency->setText(
        tr("Transparency ") + QString::number(ui->horizontalSliderLayerTransparency->value())
        + '%');
}

void MapMenuForm::slotChartDetailsType(navsdk::EChartDetailsType type)
{
    // buildMenus also calls this with the current type, so a page built while "User" is set gets
    // its Details tab.
    if (type == navsdk::eDetailsUser) {
        if (m_details || !m_mapSystem)
            return;
        m_details = new MapUserSettingsForm(m_mapSystem);
        // Inserted at 1, right after Settings, which moves every later page up one index.
        m_menu->insertTab(1, m_details, m_details->title());
        m_menu->updateTabs();
    } else if (m_details) {
        // Leaving "User" must not write "User" back on the way out.
        m_details->discardChanges();
        const int index = m_menu->indexOf(m_details);
        m_menu->removeTab(index);
        delete m_details;
        m_menu->updateTabs();
    }
    // When the change came from elsewhere, the combo is brought in line with its signal blocked,
    // so it does not write the type back.
    if (ui->comboBoxDetails->currentIndex() != type) {
        const QSignalBlocker blocker(ui->comboBoxDetails);
        ui->comboBoxDetails->setCurrentIndex(type);
    }
}

void MapMenuForm::on_comboBoxView_currentIndexChanged(int index)
{
    _userChartSettings.setMode2D(index == 0);
    enableViewControls();
}

void MapMenuForm::on_horizontalSlider3DPitch_valueChanged(int value)
{
    _userChartSettings.setPitch3D(value);
    showSliderLabels();
}

void MapMenuForm::on_checkBox2DShading_toggled(bool on)
{
    _userChartSettings.setShading2D(on);
}

void MapMenuForm::on_checkBoxEasyView_toggled(bool on)
{
    _userChartSettings.setEasyViewMode(on);
}

void MapMenuForm::on_checkBoxCommunityEdits_toggled(bool on)
{
    _userChartSettings.setCommunityEdit(on);
}

void MapMenuForm::on_checkBoxSonarCharts_toggled(bool on)
{
    _userChartSettings.setSonarChartMode(on);
}

void MapMenuForm::on_checkBoxDynamicIcons_toggled(bool on)
{
    _userChartSettings.setDynamicIcons(on);
}

void MapMenuForm::on_checkBoxPresentationUS_toggled(bool on)
{
    _userChartSettings.setChartSymbol(on ? navsdk::eSymbolUSA : navsdk::eSymbolInternational);
}

void MapMenuForm::on_comboBoxDetails_currentIndexChanged(int index)
{
    // Combo order: 0 is standard, 2 is user, and any other index is all.
    _userChartSettings.setChartDetailsType(index == 0       ? navsdk::eDetailsStandard
                                               : index == 2 ? navsdk::eDetailsUser
                                                            : navsdk::eDetailsAll);
}

void MapMenuForm::on_comboBoxColors_currentIndexChanged(int index)
{
    // 1 is night, 2 is bright, and any other index is day.
    _userChartSettings.setChartPalette(index == 1       ? navsdk::ePaletteNight
                                           : index == 2 ? navsdk::ePaletteBright
                                                        : navsdk::ePaletteDay);
}

void MapMenuForm::on_comboBoxRotation_currentIndexChanged(int index)
{
    _userChartSettings.setViewRotationMode(index == 1 ? TrackUp : NorthUp);
}

void MapMenuForm::on_horizontalSliderSafetyDepth_valueChanged(int value)
{
    // The slider counts in the display unit; the setting is stored in metres.
    _userChartSettings.setSaftyDepth(toMeters(value, depthUnit()));
    showSliderLabels();
}

void MapMenuForm::on_horizontalSliderDepthContours_valueChanged(int value)
{
    QSlider *contours = ui->horizontalSliderDepthContours;
    // The top step stores allContours instead of a depth; every other step is converted to metres.
    _userChartSettings.setDepthContours(
        value == contours->maximum() ? allContours : toMeters(value, depthUnit()));
    showSliderLabels();
}

void MapMenuForm::on_listWidgetLayers_currentRowChanged(int row)
{
    // A row with no item, such as -1, leaves the stored name as it is.
    if (const QListWidgetItem *item = ui->listWidgetLayers->item(row))
        _userChartSettings.setMultiLayerName(item->data(Qt::UserRole).toString());
    enableLayerControls();
}

void MapMenuForm::on_comboBoxLayerMode_currentIndexChanged(int index)
{
    // The combo index is used as the mode value directly, so the entries must follow the enum's
    // order.
    _userChartSettings.setMultiLayerMode(navsdk::EMultiLayerMode(index));
}

void MapMenuForm::on_horizontalSliderLayerTransparency_valueChanged(int value)
{
    // Stored as alpha 0 to 255; for example, 50% stores 128.
    _userChartSettings.setMultiLayerTransparency(transparencyAlpha(value));
    showSliderLabels();
}
