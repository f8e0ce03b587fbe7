/*
 * Binds the Display page's controls to the user settings. Each control's change handler writes its
 * value to _userSettings at once. refresh reads every value back while signals are blocked, so
 * filling the page writes nothing back. A single-shot timer delays layout choices, and
 * applyLayoutChoice applies them; while the timer runs, refresh leaves the layout list alone.
 * Whether the view switches are enabled depends on map-only mode and on whether the last
 * water-temperature report was valid.
 */
#include "displaymenuform.h"

#include "forms/infobox.h"
#include "forms/menuhost.h"
#include "hardware/adc.h"
#include "widgets/ldialoghost.h"
#include "ui_displaymenuform.h"

namespace {
// The views that have a check box. The constructor, refresh and enableViewBoxes all iterate this
// list, and refresh uses viewBox's result without a null check, so each entry needs a case there.
constexpr UserSettings::View switchedViews[] = {
    UserSettings::Flasher,    UserSettings::VerticalFlasher,  UserSettings::VerticalFlasherZoom,
    UserSettings::Chart,      UserSettings::ChartZoom,        UserSettings::GpsMap,
    UserSettings::GaugePanel, UserSettings::WaterTemperature, UserSettings::SonarMapSplit,
    UserSettings::MapOnly,
};
} // namespace

DisplayMenuForm::DisplayMenuForm(QWidget *parent)
    : LKeyNavWidget(QStringLiteral("DisplayMenuForm"), parent, 2)
    , ui(std::make_unique<Ui::DisplayMenuForm>())
{
    ui->setupUi(this);
    setTitle(tr("Display"));
    setLightIcon(QIcon(QStringLiteral(":/images/Display-16x16-rgb224.png")));
    setDarkIcon(QIcon(QStringLiteral(":/images/Display-16x16-rgb32.png")));
    // Single shot and restarted by every list change, so only the last choice made within
    // layoutDelayMs is applied.
    m_layoutTimer.setSingleShot(true);
    m_layoutTimer.setInterval(layoutDelayMs);
    connect(&m_layoutTimer, &QTimer::timeout, this, &DisplayMenuForm::applyLayoutChoice);
    // Every view switch calls its setter and lays the screen out again.
    for (UserSettings::View view : switchedViews) {
        // MapOnly is left out because on_checkBoxMapOnly_toggled handles it. setupUi connects that
        // slot by name, and it also updates the other switches' enabled state.
        if (view == UserSettings::MapOnly)
            continue;
        // The view is captured by value, so each box writes its own view. A partially checked box
        // counts as visible.
        connect(viewBox(view), &QCheckBox::stateChanged, this, [view](int state) {
            _userSettings.setViewVisible(view, state != Qt::Unchecked, true);
        });
    }
    // The remaining connections wait for the ConnectSlots run state and are made in slotAppState.
    connect(&_AppState, &AppState::signalAppState, this, &DisplayMenuForm::slotAppState);
}

DisplayMenuForm::~DisplayMenuForm() = default;

QCheckBox *DisplayMenuForm::viewBox(UserSettings::View view) const
{
    switch (view) {
    case UserSettings::Flasher:
        return ui->checkBoxFlasherOnOff;
    case UserSettings::VerticalFlasher:
        return ui->checkBoxVerticalOnOff;
    case UserSettings::VerticalFlasherZoom:
        return ui->checkBoxVerticalZoomOnOff;
    case UserSettings::Chart:
        return ui->checkBoxChartOnOff;
    case UserSettings::ChartZoom:
        return ui->checkBoxChartZoomOnOff;
    case UserSettings::GpsMap:
        return ui->checkBoxGpsMapOnOff;
    case UserSettings::GaugePanel:
        return ui->checkBoxGaugesOnOff;
    case UserSettings::WaterTemperature:
        return ui->checkBoxTemperatureOnOff;
    case UserSettings::SonarMapSplit:
        return ui->checkBoxSonarMapSplit;
    case UserSettings::MapOnly:
        return ui->checkBoxMapOnly;
    default:
        // Views without a box give null, and callers here only pass listed views.
        return nullptr;
    }
}

void DisplayMenuForm::slotAppState(AppState::RunState state)
{
    if (state != AppState::ConnectSlots)
        return;
    connect(&_userSettings, &UserSettings::signalShowMapOnly, this,
            &DisplayMenuForm::slotShowMapOnly);
    MenuHost::instance()->followLanguage(this, &DisplayMenuForm::slotLanguageChanged);
    connect(&_adc, &Adc::signalWaterTempUpdated, this, &DisplayMenuForm::slotWaterTempUpdated);
}

void DisplayMenuForm::slotShowMapOnly()
{
    // A hidden page is refreshed by showEvent when it appears, so only a visible one needs it now.
    if (isVisible())
        refresh();
}

void DisplayMenuForm::slotWaterTempUpdated(Temperature, bool valid)
{
    // Only a change in validity matters. Repeated reports with the same validity skip the
    // re-enable pass.
    if (valid == m_waterTemperatureValid)
        return;
    m_waterTemperatureValid = valid;
    enableViewBoxes();
}

void DisplayMenuForm::slotLanguageChanged()
{
    ui->retranslateUi(this);
    setTitle(tr("Display"));
    refresh();
}

void DisplayMenuForm::showEvent(QShowEvent *event)
{
    refresh();
    LKeyNavWidget::showEvent(event);
}

void DisplayMenuForm::refresh()
{
    // The controls are set while blockAllSignals is on, so the on_ handlers below do not write
    // these values straight back to the settings.
    blockAllSignals(true);
    for (UserSettings::View view : switchedViews)
        viewBox(view)->setChecked(_userSettings.viewVisible(view));
    ui->horizontalSliderBacklight->setValue(_userSettings.backlightLevel());
    ui->comboBoxBackgroundColor->setCurrentIndex(_userSettings.backgroundColorIndex());
    ui->comboBoxEchoColors->setCurrentIndex(_userSettings.echoColorIndex());
    // While a layout choice waits on the timer, the list keeps the pending pick instead of jumping
    // back to the stored layout.
    if (!layoutChangePending())
        ui->comboBoxLayout->setCurrentIndex(_userSettings.userLayout());
    blockAllSignals(false);
    enableViewBoxes();
    showBacklightLabel();
}

void DisplayMenuForm::enableViewBoxes()
{
    // With the map alone on the screen the other switches mean nothing.
    const bool mapOnly = _userSettings.showMapOnly();
    for (UserSettings::View view : switchedViews) {
        // The temperature box is disabled after this loop. As a result, an invalid reading keeps
        // it off even when map-only mode is off.
        if (view != UserSettings::MapOnly)
            viewBox(view)->setEnabled(!mapOnly);
    }
    if (!m_waterTemperatureValid)
        ui->checkBoxTemperatureOnOff->setEnabled(false);
}

void DisplayMenuForm::showBacklightLabel()
{
    ui->labelBacklight->setText(tr("Backlight") + QLatin1Char(' ')
                                + QString::number(ui->horizontalSliderBacklight->value()));
}

void DisplayMenuForm::on_checkBoxMapOnly_toggled(bool on)
{
    // The setting is changed first so that enableViewBoxes reads the new map-only state.
    _userSettings.setShowMapOnly(on, true);
    enableViewBoxes();
}

void DisplayMenuForm::on_horizontalSliderBacklight_valueChanged(int value)
{
    _userSettings.setBacklightLevel(value);
    showBacklightLabel();
}

void DisplayMenuForm::on_comboBoxBackgroundColor_currentIndexChanged(int index)
{
    _userSettings.setBackgroundColorIndex(index);
}

void DisplayMenuForm::on_comboBoxEchoColors_currentIndexChanged(int index)
{
    _userSettings.setEchoColorIndex(index);
}

void DisplayMenuForm::on_comboBoxLayout_currentIndexChanged(int)
{
    // Each change restarts the delay. Stepping through three entries within a second applies only
    // the third.
    m_layoutTimer.start();
}

void DisplayMenuForm::applyLayoutChoice()
{
    // Stopped here too because the slot can be called directly. Otherwise layoutChangePending
    // would stay true and the refresh below would skip the layout list.
    m_layoutTimer.stop();
    // Recall loads the chosen layout's stored views. The Save button below stores into the same
    // index.
    _userSettings.setUserLayout(ui->comboBoxLayout->currentIndex(), UserDisplaySettings::Recall);
    refresh();
}

void DisplayMenuForm::on_pushButtonSaveLayout_clicked()
{
    const int index = ui->comboBoxLayout->currentIndex();
    _userSettings.setUserLayout(index, UserDisplaySettings::Save);
    // The message counts layouts from one: index 0 shows as "Layout 1 Saved".
    auto *box = new InfoBox(tr("Layout %1 Saved").arg(index + 1), 1800, 14);
    LDialogHost::instance()->showDialog(box, QPoint(30, 380), nullptr);
}
