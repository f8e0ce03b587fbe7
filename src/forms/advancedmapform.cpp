/*
 * Binds the map menu's Advanced page to the user chart settings. refresh pushes the stored values
 * into the widgets with signals blocked; the on_ slots write each user change back, with depths
 * kept in metres and shown in the chart's depth unit. enableControls gates the page on the
 * cartridge manager's feature availability, and gates the live sonar chart controls on the map
 * status and the sonar log. Map status changes and the chart engine watch refresh the page only
 * while it is visible.
 */
#include "advancedmapform.h"

#include "chart/mapsystem.h"
#include "forms/chartenginewatch.h"
#include "forms/mapmenu.h"
#include "forms/mapmenuform.h"
#include "settings/userchartsettings.h"
#include "ui_advancedmapform.h"

#include <navsdk/converter.h>

#include <QEvent>

AdvancedMapForm::AdvancedMapForm(MapSystem *mapSystem, QWidget *parent)
    : LKeyNavWidget(QStringLiteral("AdvancedMapForm"), parent, 1)
    , ui(std::make_unique<Ui::AdvancedMapForm>())
    , m_cartridgeManager(mapSystem->cartridgeManager())
    , m_mapStatus(m_cartridgeManager->mapStatus())
{
    ui->setupUi(this);
    setTitle(tr("Advanced"));
    setLightIcon(QIcon(QStringLiteral(":/images/GPS-16x16-rgb224.png")));
    setDarkIcon(QIcon(QStringLiteral(":/images/GPS-16x16-rgb32.png")));
    // Built while the run state connects its objects: connects at once.
    connect(m_cartridgeManager, &LCartridgeManager::signalMapStatus, this,
            &AdvancedMapForm::slotMapStatus);
    // Chart engine changes are ignored while hidden, because showEvent refreshes the page anyway.
    connect(new ChartEngineWatch(m_cartridgeManager, this), &ChartEngineWatch::signalChanged, this,
            [this] {
                if (isVisible())
                    refresh();
            });
}

AdvancedMapForm::~AdvancedMapForm() = default;

void AdvancedMapForm::slotMapStatus(LCartridgeManager::MapStatus status)
{
    // The status is kept for liveControlsEnabled. A hidden page only updates which controls are
    // enabled, since showEvent will refresh it in full.
    m_mapStatus = status;
    if (isVisible())
        refresh();
    else
        enableControls();
}

void AdvancedMapForm::showEvent(QShowEvent *event)
{
    // The refresh runs before the base class shows the page, so the widgets are current when it
    // appears.
    refresh();
    LKeyNavWidget::showEvent(event);
}

void AdvancedMapForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Retranslating does not cover the title, the tabs or the texts built in code (slider
        // labels, live mode names), so those are redone here.
        ui->retranslateUi(this);
        setTitle(tr("Advanced"));
        MapMenu::updateTabsAround(this);
        refresh();
    }
    LKeyNavWidget::changeEvent(event);
}

navsdk::EDepthUnit AdvancedMapForm::depthUnit() const
{
    // The manager is held by QPointer and reads as null once destroyed; the unit then falls back
    // to metres.
    return m_cartridgeManager ? m_cartridgeManager->GetGlobalSettings().GetDepthUnit()
                              : navsdk::eDepthMeters;
}

int AdvancedMapForm::shallowWaterMaximum(navsdk::EDepthUnit unit)
{
    return MapMenuForm::safetyDepthMaximum(unit);
}

int AdvancedMapForm::fishingRangeMaximum(navsdk::EDepthUnit unit)
{
    switch (unit) {
    case navsdk::eDepthFeet:
        // These limits give slider ticks every 30 ft, 5 fa or 10 of any other unit, through
        // setDepthSlider's tenth of the maximum.
        return 300;
    case navsdk::eDepthFathoms:
        return 50;
    default:
        return 100;
    }
}

bool AdvancedMapForm::liveControlsEnabled() const
{
    return m_mapStatus == LCartridgeManager::ChartsMounted && _userChartSettings.sonarLogRecord();
}

float AdvancedMapForm::sliderMeters(int value) const
{
    // This is the reverse of setDepthSlider: a slider value in the chart unit becomes metres for
    // the settings.
    return float(navsdk::Converter::ConvertDepth(value, depthUnit(), navsdk::eDepthMeters));
}

void AdvancedMapForm::setDepthSlider(QSlider *slider, int maximum, float meters)
{
    slider->setRange(0, maximum);
    // A maximum under 10 still gets a tick interval of 1 rather than 0.
    slider->setTickInterval(qMax(1, maximum / 10));
    // The stored metres are converted to the chart unit and rounded. For example, 3 m shown in
    // feet becomes 10.
    slider->setValue(
        qRound(navsdk::Converter::ConvertDepth(meters, navsdk::eDepthMeters, depthUnit())));
}

void AdvancedMapForm::refresh()
{
    const UserChartSettings &s = _userChartSettings;
    const navsdk::EDepthUnit unit = depthUnit();
    // Blocking keeps the widget updates below away from the on_ slots. Those slots would otherwise
    // store the rounded slider values back over the exact settings.
    blockAllSignals(true);
    ui->comboBoxSonarChartDensity->setCurrentIndex(s.sonarChartDensity());
    setDepthSlider(ui->horizontalSliderShallowWater, shallowWaterMaximum(unit), s.shallowWater());
    setDepthSlider(ui->horizontalSliderMinFishRange, fishingRangeMaximum(unit),
                   s.minFishingRange());
    setDepthSlider(ui->horizontalSliderMaxFishRange, fishingRangeMaximum(unit),
                   s.maxFishingRange());
    // The live mode list is rebuilt on every refresh, because the available modes depend on the
    // card.
    fillLiveModes();
    ui->comboBoxSonarChartLiveColor->setCurrentIndex(s.sonarChartLiveColor().index());
    ui->horizontalSliderSonarChartLiveTransparency->setValue(
        MapMenuForm::transparencyPercent(s.sonarChartLiveTransparency()));
    setDepthSlider(ui->horizontalSliderSonarChartLiveMinDepth, fishingRangeMaximum(unit),
                   s.sonarChartLiveMinDepth());
    ui->checkBoxTideCorrection->setChecked(s.tideCorrection());
    ui->checkBoxSonarLog->setChecked(s.sonarLogRecord());
    blockAllSignals(false);
    enableControls();
    showSliderLabels();
}

void AdvancedMapForm::fillLiveModes()
{
    QComboBox *modes = ui->comboBoxSonarChartLiveMode;
    const LCartridgeManager::LiveAvailabilities available
        = LCartridgeManager::getSonarChartLiveAvailabilities(m_cartridgeManager);
    modes->clear();
    modes->addItem(tr("Off"), navsdk::eLiveOff);
    if (available.record)
        modes->addItem(tr("Record"), navsdk::eLiveRecord);
    if (available.history)
        modes->addItem(tr("History"), navsdk::eLiveHistory);
    // If the saved state is not among the offered modes, findData gives -1 and the selection falls
    // back to Off at index 0.
    modes->setCurrentIndex(qMax(0, modes->findData(_userChartSettings.sonarChartLiveState())));
}

void AdvancedMapForm::enableControls()
{
    // The whole group is enabled only when a manager exists and reports 0 for the cartridge charts
    // feature.
    ui->groupBoxAdvancedMapOptions->setEnabled(
        m_cartridgeManager
        && m_cartridgeManager->GetFeatureAvailability(navsdk::eFeatureCartridgeCharts) == 0);
    // The live controls need both mounted charts and the sonar log to be on.
    const bool live = liveControlsEnabled();
    for (QWidget *control :
         { static_cast<QWidget *>(ui->labelSonarChartLiveMode),
           static_cast<QWidget *>(ui->comboBoxSonarChartLiveMode),
           static_cast<QWidget *>(ui->comboBoxSonarChartLiveColor),
           static_cast<QWidget *>(ui->labelSonarChartLiveTransparency),
           static_cast<QWidget *>(ui->horizontalSliderSonarChartLiveTransparency),
           static_cast<QWidget *>(ui->labelSonarChartLiveMinDepth),
           static_cast<QWidget *>(ui->horizontalSliderSonarChartLiveMinDepth) })
        control->setEnabled(live);
}

void AdvancedMapForm::showSliderLabels()
{
    const navsdk::EDepthUnit unit = depthUnit();
    const QString unitText = unit == navsdk::eDepthFeet ? tr("ft")
        : unit == navsdk::eDepthFathoms                 ? tr("fa")
                                                        : tr("m");
    // Each label reads the slider's current value, so it must be rebuilt after every slider
    // change.
    const auto depthText = [&](const QString &caption, const QSlider *slider) {
        return caption + ' ' + QString::number(slider->value()) + unitText;
    };
    ui->labelShallowWater->setText(
        depthText(tr("Shallow Water"), ui->horizontalSliderShallowWater));
    ui->labelMinFishRange->setText(
        depthText(tr("Min Fish Range"), ui->horizontalSliderMinFishRange));
    ui->labelMaxFishRange->setText(
        depthText(tr("Max Fish Range"), ui->horizontalSliderMaxFishRange));
    ui->labelSonarChartLiveMinDepth->setText(
        depthText(tr("Min Depth"), ui->horizontalSliderSonarChartLiveMinDepth));
    ui->labelSonarChartLiveTransparency->setText(
        tr("Transparency ")
        + QString::number(ui->horizontalSliderSonarChartLiveTransparency->value()) + '%');
}

void AdvancedMapForm::on_comboBoxSonarChartDensity_currentIndexChanged(int index)
{
    _userChartSettings.setSonarChartDensity(navsdk::EChartDensity(index));
}

void AdvancedMapForm::on_horizontalSliderShallowWater_valueChanged(int value)
{
    _userChartSettings.setShallowWater(sliderMeters(value));
    showSliderLabels();
}

void AdvancedMapForm::on_horizontalSliderMinFishRange_valueChanged(int value)
{
    _userChartSettings.setMinFishingRange(sliderMeters(value));
    showSliderLabels();
}

void AdvancedMapForm::on_horizontalSliderMaxFishRange_valueChanged(int value)
{
    _userChartSettings.setMaxFishingRange(sliderMeters(value));
    showSliderLabels();
}

void AdvancedMapForm::on_comboBoxSonarChartLiveMode_currentIndexChanged(int index)
{
    const auto requested
        = navsdk::ESonarChartLiveState(ui->comboBoxSonarChartLiveMode->itemData(index).toInt());
    // The requested mode goes through the manager's validation before it is stored.
    _userChartSettings.setSonarChartLiveState(
        LCartridgeManager::validateSonarChartLiveState(m_cartridgeManager, requested));
}

void AdvancedMapForm::on_comboBoxSonarChartLiveColor_currentIndexChanged(int index)
{
    _userChartSettings.setSonarChartLiveColor(BasicColors(uint8_t(index)));
}

void AdvancedMapForm::on_horizontalSliderSonarChartLiveTransparency_valueChanged(int value)
{
    // The slider is in percent while the setting holds an alpha value; MapMenuForm converts in
    // both directions.
    _userChartSettings.setSonarChartLiveTransparency(MapMenuForm::transparencyAlpha(value));
    showSliderLabels();
}

void AdvancedMapForm::on_horizontalSliderSonarChartLiveMinDepth_valueChanged(int value)
{
    _userChartSettings.setSonarChartLiveMinDepth(sliderMeters(value));
    showSliderLabels();
}

void AdvancedMapForm::on_checkBoxTideCorrection_toggled(bool on)
{
    _userChartSettings.setTideCorrection(on);
}

void AdvancedMapForm::on_checkBoxSonarLog_toggled(bool on)
{
    _userChartSettings.setSonarLogRecord(on);
    // The live controls depend on the sonar log setting, so their enabled state is redone here.
    enableControls();
}
