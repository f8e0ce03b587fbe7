/*
 * Mirrors the user and chart settings into the System page's controls and writes each control
 * change straight back through one setter. refresh runs on every show and language change with the
 * controls' signals blocked, so filling them writes nothing; labels and the battery meter are
 * redrawn after unblocking. Static helpers convert between combo entries and setting values, using
 * the tables in the anonymous namespace. The battery meter and clock follow the supply monitor and
 * GPS once ConnectSlots arrives. Restore and Default show a "Loading" box first and do their work
 * after loadDelayMs, then re-lay the screen and refresh.
 */
#include "systemmenuform.h"

#include "display/layoutmanager.h"
#include "display/sonarglwindow.h"
#include "forms/infobox.h"
#include "forms/mainmenu.h"
#include "forms/menuhost.h"
#include "gps/gpsprocessor.h"
#include "hardware/adc.h"
#include "settings/userchartsettings.h"
#include "settings/localeformat.h"
#include "settings/usersettings.h"
#include "widgets/ldialoghost.h"
#include "ui_systemmenuform.h"

#include <QDateTime>
#include <QSignalBlocker>
#include <QTimer>

namespace {
const QPoint infoBoxPosition(415, 200);
// The dimming list's times; 0 never dims.
constexpr int dimMinutes[] = { 0, 1, 2, 5, 10, 30 };
// Element count taken from the array itself, so backlightDimIndex and backlightDimMinutes stay
// bound to the table as it grows or shrinks.
constexpr int dimEntries = int(sizeof dimMinutes / sizeof *dimMinutes);
// Common sizes of 12 V batteries taken onto the ice.
constexpr int capacities[] = { 5, 7, 9, 10, 12, 18, 20, 35, 50, 100 };
// buildBatteryLists fills the capacity combo from this same array, so combo entry i always holds
// capacities[i].
constexpr int capacityEntries = int(sizeof capacities / sizeof *capacities);
// Combo entry i + 1 holds batteryTemperatures[i], because entry 0 is "Auto"; the lookups below
// shift by one for that.
constexpr int batteryTemperatures[] = { -20, -10, 0, 10, 20 };
constexpr int temperatureEntries = int(sizeof batteryTemperatures / sizeof *batteryTemperatures);
} // namespace

// Only the app-state connection is made here; the rest wait for ConnectSlots in slotAppState.
SystemMenuForm::SystemMenuForm(QWidget *parent)
    : LKeyNavWidget(QStringLiteral("SystemMenuForm"), parent, 3)
    , ui(std::make_unique<Ui::SystemMenuForm>())
{
    ui->setupUi(this);
    setTitle(tr("System"));
    setLightIcon(QIcon(QStringLiteral(":/images/System-16x16-rgb224.png")));
    setDarkIcon(QIcon(QStringLiteral(":/images/System-16x16-rgb32.png")));
    connect(&_AppState, &AppState::signalAppState, this, &SystemMenuForm::slotAppState);
    // Draws the meter with startBatteryVolts before any reading: with a 10.5 V cut-off and no
    // charge estimate, (16 - 10.5) * 100 / (12.8 - 10.5) ≈ 239 is capped to 100, green.
    showBatteryMeter();
}

SystemMenuForm::~SystemMenuForm() = default;

void SystemMenuForm::slotAppState(AppState::RunState state)
{
    // Any other run state is ignored; the language follow and the settings, supply-monitor and GPS
    // connections are made only here.
    if (state != AppState::ConnectSlots)
        return;
    MenuHost::instance()->followLanguage(this, &SystemMenuForm::slotLanguageChanged);
    connect(&_userSettings, &UserSettings::signalBatteryCutoff, this,
            &SystemMenuForm::showBatteryMeter);
    connect(&_adc, &Adc::signalBatteryVoltageUpdated, this,
            &SystemMenuForm::slotBatteryVoltageUpdated);
    connect(&_gpsProcessor, &GpsProcessor::signalDateTimeUpdated, this,
            &SystemMenuForm::slotDateTimeUpdated);
}

void SystemMenuForm::slotDateTimeUpdated(const tm &, const tm &local)
{
    // struct tm counts years from 1900 and months from 0, hence the offsets; the UTC argument is
    // not used.
    const QDateTime time(QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                         QTime(local.tm_hour, local.tm_min, local.tm_sec));
    // An unset tm (all zero) gives day 0 of January 1900, an invalid QDate, so the label keeps its
    // previous text.
    if (!time.isValid())
        return;
    ui->labelDateTime->setText(LocaleFormat::longDate(time.date()) + ' '
                               + LocaleFormat::clockTime(time.time()));
}

void SystemMenuForm::slotLanguageChanged()
{
    ui->retranslateUi(this);
    setTitle(tr("System"));
    // refresh refills the battery temperature list, whose "Auto" entry is translated in code, and
    // reselects every control.
    refresh();
}

void SystemMenuForm::showEvent(QShowEvent *event)
{
    // Refreshed before the base handler so the page appears with the current settings.
    refresh();
    LKeyNavWidget::showEvent(event);
}

int SystemMenuForm::utcOffsetIndex(int minutes)
{
    // Entries run from -13 h at 0 to +13 h at 26; the division truncates toward zero, so -330
    // minutes gives -5 h, entry 8, and +345 gives 5 h, entry 18. Offsets past 13 h clamp to the
    // ends.
    return qBound(0, minutes / 60 + utcOffsetHoursMax, 2 * utcOffsetHoursMax);
}

int SystemMenuForm::cutoffIndex(float volts)
{
    const int last
        = int((AppState::maxBatteryCutoff - AppState::minBatteryCutoff) / cutoffStepVolts);
    // Rounds to the nearest half-volt step: 0.74 V above the minimum is 1.48 steps, entry 1;
    // voltages below the minimum clamp to 0 and above the maximum to the last entry.
    return qBound(0, qRound((volts - AppState::minBatteryCutoff) / cutoffStepVolts), last);
}

int SystemMenuForm::batteryPercent(float volts, float cutoff)
{
    // Linear between the cut-off (0 %) and fullBatteryVolts (100 %): cut-off 10.5 V and 11.65 V
    // give 1.15 * 100 / 2.3 = 50.
    const float percent = (volts - cutoff) * 100.0f / (fullBatteryVolts - cutoff);
    // Written as a negated comparison so a NaN, as from 0/0 when volts, cut-off and full mark are
    // equal, also gives 1.
    if (!(percent > 1.0f))
        return 1;
    // Truncates, so 49.9 shows as 49.
    return percent >= 100.0f ? 100 : int(percent);
}

QColor SystemMenuForm::batteryColor(int percent)
{
    // 10 % and below is red, 11 to 25 % yellow, the rest green.
    if (percent <= 10)
        return QColor(Qt::darkRed);
    if (percent <= 25)
        return QColor(Qt::darkYellow);
    return QColor(Qt::darkGreen);
}

int SystemMenuForm::backlightDimIndex(int minutes)
{
    int index = 0;
    // Walks the ascending table to the longest time not above minutes: 7 gives entry 3 (5
    // minutes); anything below 1, including negatives, gives entry 0, never dim.
    while (index + 1 < dimEntries && dimMinutes[index + 1] <= minutes)
        ++index;
    return index;
}

int SystemMenuForm::backlightDimMinutes(int index)
{
    // The clamp turns an index of -1, as a combo with no selection reports, into entry 0.
    return dimMinutes[qBound(0, index, dimEntries - 1)];
}

int SystemMenuForm::batteryCapacityIndex(int ampHours)
{
    int index = 0;
    // 15 Ah gives entry 4 (12 Ah); anything below 5 Ah gives entry 0.
    while (index + 1 < capacityEntries && capacities[index + 1] <= ampHours)
        ++index;
    return index;
}

int SystemMenuForm::batteryCapacityAh(int index)
{
    return capacities[qBound(0, index, capacityEntries - 1)];
}

int SystemMenuForm::batteryTemperatureIndex(bool automatic, int celsius)
{
    // Entry 0 is "Auto" whatever the stored Celsius value is.
    if (automatic)
        return 0;
    int nearest = 0;
    for (int i = 1; i < temperatureEntries; ++i) {
        // Strict comparison keeps the lower entry on a tie: 5 °C is as near 0 as 10 and gives 0
        // °C, returned as entry 3.
        if (qAbs(batteryTemperatures[i] - celsius) < qAbs(batteryTemperatures[nearest] - celsius))
            nearest = i;
    }
    return nearest + 1;
}

int SystemMenuForm::batteryTemperatureCelsius(int index)
{
    // Index 0 ("Auto") would clamp to -20 °C; its handler only calls this for later entries.
    return batteryTemperatures[qBound(0, index - 1, temperatureEntries - 1)];
}

void SystemMenuForm::buildBatteryLists()
{
    // Filled here: the temperatures follow the units and the language.
    QComboBox *capacity = ui->comboBoxBatteryCapacity;
    // Capacities are added once, since their labels never change.
    if (capacity->count() == 0) {
        for (int ampHours : capacities)
            capacity->addItem(QStringLiteral("%1 Ah").arg(ampHours));
    }
    QComboBox *temperature = ui->comboBoxBatteryTemperature;
    // Cleared and refilled on every call; refresh calls this with signals blocked, so the clear
    // and refill reach no setter.
    temperature->clear();
    temperature->addItem(tr("Auto"));
    const bool fahrenheit = _userSettings.temperatureUnits() == Temperature::Fahrenheit;
    for (int celsius : batteryTemperatures) {
        // The Fahrenheit label is rounded (-20 °C shows as -4 °F), but the entry still maps to the
        // Celsius table value.
        const Temperature t { float(celsius) };
        temperature->addItem(
            fahrenheit ? QStringLiteral("%1\u00b0F").arg(qRound(t.fahrenheit()))
                       : QStringLiteral("%1\u00b0C").arg(celsius));
    }
}

int SystemMenuForm::batteryMeterPercent() const
{
    // The last percent showBatteryMeter set.
    return ui->progressBarBattery->value();
}

void SystemMenuForm::refresh()
{
    blockAllSignals(true);
    const UserSettings &s = _userSettings;
    ui->comboBoxSonarSimulator->setCurrentIndex(s.sonarMode());
    ui->comboBoxDepthUnits->setCurrentIndex(s.lengthUnits());
    ui->comboBoxTemperatureUnits->setCurrentIndex(s.temperatureUnits());
    ui->comboBoxSpeedUnits->setCurrentIndex(s.speedUnits().units());
    ui->comboBoxCoordinateFormat->setCurrentIndex(s.geoDataStringFormat());
    ui->comboBoxLanguage->setCurrentIndex(s.language());
    // The time offset lives in the chart settings, not the user settings.
    ui->comboBoxUtcOffset->setCurrentIndex(utcOffsetIndex(_userChartSettings.localTimeOffset()));
    ui->comboBoxMenuColors->setCurrentIndex(s.systemColors());
    ui->checkBoxNightMode->setChecked(s.nightMode());
    ui->checkBoxKeypadSound->setChecked(s.keypadSound());
    ui->comboBoxPowerdown->setCurrentIndex(cutoffIndex(s.batteryCutoff()));
    ui->comboBoxBatteryType->setCurrentIndex(s.batteryChemistry());
    ui->comboBoxBacklightDim->setCurrentIndex(backlightDimIndex(s.backlightDimMinutes()));
    // Must come before the capacity and temperature indexes are set, because it clears the
    // temperature list.
    buildBatteryLists();
    ui->comboBoxBatteryCapacity->setCurrentIndex(batteryCapacityIndex(s.batteryCapacityAh()));
    ui->comboBoxBatteryTemperature->setCurrentIndex(
        batteryTemperatureIndex(s.batteryTemperatureAuto(), s.batteryCelsius()));
    // After the length unit is set, so the slider's range and value use the current unit.
    buildTransducerSlider();
    blockAllSignals(false);
    // These only set label text and bar values, so they run after unblocking.
    showTransducerLabel();
    showBatteryMeter();
}

void SystemMenuForm::buildTransducerSlider()
{
    const int minimum = Units::centimetersToUser(SonarGLWindow::cmMinTransducerOffset());
    const int maximum = Units::centimetersToUser(SonarGLWindow::cmMaxTransducerOffset());
    QSlider *slider = ui->horizontalSliderTransducerOffset;
    // setRange can clamp the value and emit valueChanged; blocking keeps a converted, possibly
    // rounded, offset from being written back.
    const QSignalBlocker blocker(slider);
    slider->setRange(minimum, maximum);
    // A tick for each tenth of the range, at least 1 so a small range in user units still works.
    slider->setTickInterval(qMax(1, (maximum - minimum) / 10));
    slider->setValue(Units::centimetersToUser(_userSettings.transducerDepthOffsetCentimeters()));
}

void SystemMenuForm::showTransducerLabel()
{
    // Read from the stored centimetres, not the slider, so the label shows the setting itself with
    // its unit.
    ui->labelTransducerOffsetValue->setText(
        Units::userLengthStringFromCentimeters(_userSettings.transducerDepthOffsetCentimeters()));
}

void SystemMenuForm::slotBatteryVoltageUpdated(float volts)
{
    // Kept for the voltage label and the fallback percent when the monitor has no charge estimate
    // yet.
    m_batteryVoltage = volts;
    showBatteryMeter();
}

void SystemMenuForm::showBatteryMeter()
{
    // The charge read on the battery's curve once the monitor has one; until
    // then the voltage between the cut-off and a full battery.
    const BatteryEstimator &estimate = _adc.batteryEstimate();
    // Floored at 1 like batteryPercent, so the bar never shows empty.
    const int percent = estimate.hasCharge()
        ? qMax(1, estimate.percent())
        : batteryPercent(m_batteryVoltage, _userSettings.batteryCutoff());
    ui->labelBatteryVoltage->setText(LocaleFormat::number(m_batteryVoltage, 1)
                                     + QLatin1Char('V'));
    ui->labelBatteryTimeLeftValue->setText(BatteryEstimator::timeLeftText(estimate.minutesLeft()));
    ui->progressBarBattery->setValue(percent);
    const QColor color = batteryColor(percent);
    // The style sheet is replaced only when the colour band changes, not on every reading.
    if (color == m_batteryColor)
        return;
    m_batteryColor = color;
    ui->progressBarBattery->setStyleSheet(
        QStringLiteral("QProgressBar { border: 1px solid gray; border-radius: 3px;"
                       " text-align: center; color: white; }"
                       "QProgressBar::chunk { background: %1; }")
            .arg(m_batteryColor.name()));
}

void SystemMenuForm::on_comboBoxSonarSimulator_currentIndexChanged(int index)
{
    // The combo index is cast straight to the enum, so the combo's entries must keep the enum's
    // order; the same holds for the other list handlers.
    _userSettings.setSonarMode(SonarProcess::Mode(index));
}

void SystemMenuForm::on_comboBoxDepthUnits_currentIndexChanged(int index)
{
    _userSettings.setLengthUnits(Units::Length(index));
    // The offset is shown in the new unit.
    buildTransducerSlider();
    showTransducerLabel();
}

void SystemMenuForm::on_comboBoxTemperatureUnits_currentIndexChanged(int index)
{
    _userSettings.setTemperatureUnits(Temperature::Units(qMin(index, 2)));
}

void SystemMenuForm::on_comboBoxSpeedUnits_currentIndexChanged(int index)
{
    _userSettings.setSpeedUnits(Speed(Speed::Units(qMin(index, 2))));
}

void SystemMenuForm::on_comboBoxCoordinateFormat_currentIndexChanged(int index)
{
    _userSettings.setGeoDataStringFormat(GeoData::StringFormat(index));
}

void SystemMenuForm::on_comboBoxLanguage_currentIndexChanged(int index)
{
    _userSettings.setLanguage(Language::Languages(index));
}

void SystemMenuForm::on_comboBoxUtcOffset_currentIndexChanged(int index)
{
    // Inverse of utcOffsetIndex: entry 8 stores -300 minutes, so a half-hour offset read in is
    // written back as a whole hour.
    _userChartSettings.setLocalTimeOffset((index - utcOffsetHoursMax) * 60);
}

void SystemMenuForm::on_horizontalSliderTransducerOffset_valueChanged(int value)
{
    // The slider is in user units; the label then reads the converted centimetres.
    _userSettings.setTransducerDepthOffsetCentimeters(Units::userToCentimeters(value));
    showTransducerLabel();
}

void SystemMenuForm::on_comboBoxMenuColors_currentIndexChanged(int index)
{
    _userSettings.setSystemColors(LColors::Colors(index));
    // The menu colours are applied from the stored setting rather than the raw index.
    _MainMenu()->setColors(_userSettings.systemColors());
}

void SystemMenuForm::on_checkBoxNightMode_toggled(bool on)
{
    _userSettings.setNightMode(on);
}

void SystemMenuForm::on_checkBoxKeypadSound_toggled(bool on)
{
    _userSettings.setKeypadSound(on);
}

void SystemMenuForm::on_comboBoxPowerdown_currentIndexChanged(int index)
{
    // Inverse of cutoffIndex: entry 2 is the minimum plus 1 V. The meter is redrawn because its
    // fallback percent depends on the cut-off.
    _userSettings.setBatteryCutoff(AppState::minBatteryCutoff + cutoffStepVolts * index);
    showBatteryMeter();
}

void SystemMenuForm::on_comboBoxBatteryType_currentIndexChanged(int index)
{
    _userSettings.setBatteryChemistry(BatteryCurve::Chemistry(index));
}

void SystemMenuForm::on_comboBoxBacklightDim_currentIndexChanged(int index)
{
    _userSettings.setBacklightDimMinutes(backlightDimMinutes(index));
}

void SystemMenuForm::on_comboBoxBatteryCapacity_currentIndexChanged(int index)
{
    _userSettings.setBatteryCapacityAh(batteryCapacityAh(index));
}

void SystemMenuForm::on_comboBoxBatteryTemperature_currentIndexChanged(int index)
{
    // "Auto" leaves the stored Celsius value untouched; any other entry turns Auto off and stores
    // the table value, entry 3 storing 0 °C.
    _userSettings.setBatteryTemperatureAuto(index == 0);
    if (index > 0)
        _userSettings.setBatteryCelsius(batteryTemperatureCelsius(index));
}

void SystemMenuForm::showInfo(const QString &message)
{
    // Closes a box still showing so only one is up; the QPointer is null once a box has been
    // destroyed.
    if (m_infoBox)
        m_infoBox->closeDialog(Accepted);
    m_infoBox = new InfoBox(message, infoBoxMs, 14);
    LDialogHost::instance()->showDialog(m_infoBox, infoBoxPosition, this);
}

void SystemMenuForm::on_pushButtonSaveSettings_clicked()
{
    // Both are written even when one fails; the message says whether both were.
    const bool settingsSaved = _userSettings.save_User();
    const bool chartSaved = _userChartSettings.save_User();
    // One failure is enough for "Not Saved".
    showInfo(settingsSaved && chartSaved ? tr("Settings Saved") : tr("Settings Not Saved"));
}

void SystemMenuForm::on_pushButtonRestoreSettings_clicked()
{
    showInfo(tr("Loading") + QStringLiteral("..."));
    // The work runs loadDelayMs after the box is shown; the timer is tied to this form and is
    // dropped if the form goes first.
    QTimer::singleShot(loadDelayMs, this, &SystemMenuForm::recallSavedSettings);
}

void SystemMenuForm::on_pushButtonDefaultSettings_clicked()
{
    showInfo(tr("Loading") + QStringLiteral("..."));
    QTimer::singleShot(loadDelayMs, this, &SystemMenuForm::loadDefaultSettings);
}

void SystemMenuForm::recallSavedSettings()
{
    // Both copies are tried, so a unit that saved only one still gets it.
    const bool settingsLoaded = _userSettings.recall_User();
    const bool chartLoaded = _userChartSettings.recall_User();
    // The recall writes the view flags without laying out the screen.
    _layout.updateLayout();
    // Puts the loaded values into the controls without writing them again.
    refresh();
    if (settingsLoaded && chartLoaded)
        showInfo(tr("Saved Settings Loaded"));
    else if (settingsLoaded)
        showInfo(tr("Sonar and display settings loaded; no saved chart settings."));
    else if (chartLoaded)
        showInfo(tr("Chart settings loaded; no saved sonar and display settings."));
    else
        showInfo(tr("No Saved Settings Available"));
}

void SystemMenuForm::loadDefaultSettings()
{
    _userSettings.loadDefaults();
    _userChartSettings.loadDefaults();
    // As in recallSavedSettings, the defaults change view flags that need a new layout before the
    // controls are refilled.
    _layout.updateLayout();
    refresh();
    showInfo(tr("Default Settings Loaded"));
}
