#pragma once

#include "app/appstate.h"
#include "widgets/lkeynavwidget.h"

#include <QColor>
#include <QPointer>
#include <ctime>

#include <memory>

class InfoBox;

namespace Ui {
class SystemMenuForm;
}

// The "System" page: sonar source, units, language, time offset, transducer
// offset, menu colours, night mode, key sound, battery cut-off, type,
// capacity and temperature, the backlight's dimming, the unit's details, the battery's charge and time left,
// and saving and restoring all settings.
class SystemMenuForm : public LKeyNavWidget
{
    Q_OBJECT
public:
    static constexpr int utcOffsetHoursMax = 13;
    static constexpr float cutoffStepVolts = 0.5f;
    // The battery meter's full mark.
    static constexpr float fullBatteryVolts = 12.8f;
    // The supply monitor's voltage before its first reading.
    static constexpr float startBatteryVolts = 16.0f;
    static constexpr int infoBoxMs = 1800;
    static constexpr int loadDelayMs = 200;

    explicit SystemMenuForm(QWidget *parent = nullptr);
    ~SystemMenuForm() override;

    void refresh();

    // The combo entry of a time offset in minutes, clamped to the list.
    static int utcOffsetIndex(int minutes);
    // The combo entry of a battery cut-off in volts, clamped to the list.
    static int cutoffIndex(float volts);
    // The meter's percent (1 to 100) and colour for a voltage and cut-off.
    static int batteryPercent(float volts, float cutoff);
    static QColor batteryColor(int percent);
    // The dimming list's entry of a time in minutes (the longest entry not
    // above it), and the minutes of an entry.
    static int backlightDimIndex(int minutes);
    static int backlightDimMinutes(int index);
    // The capacity list's entry of a capacity in ampere-hours (the largest
    // entry not above it), and the capacity of an entry.
    static int batteryCapacityIndex(int ampHours);
    static int batteryCapacityAh(int index);
    // The battery temperature list: "Auto" first, then the set values (the
    // nearest entry), in the chosen units.
    static int batteryTemperatureIndex(bool automatic, int celsius);
    static int batteryTemperatureCelsius(int index);

    float batteryVoltage() const { return m_batteryVoltage; }
    int batteryMeterPercent() const;
    QColor batteryMeterColor() const { return m_batteryColor; }

public slots:
    void slotAppState(AppState::RunState state);
    void slotBatteryVoltageUpdated(float volts);
    void slotDateTimeUpdated(const tm &utc, const tm &local);
    void slotLanguageChanged();
    // The second half of "Restore" and "Default", after the "Loading" box.
    void recallSavedSettings();
    void loadDefaultSettings();

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void on_comboBoxSonarSimulator_currentIndexChanged(int index);
    void on_comboBoxDepthUnits_currentIndexChanged(int index);
    void on_comboBoxTemperatureUnits_currentIndexChanged(int index);
    void on_comboBoxSpeedUnits_currentIndexChanged(int index);
    void on_comboBoxCoordinateFormat_currentIndexChanged(int index);
    void on_comboBoxLanguage_currentIndexChanged(int index);
    void on_comboBoxUtcOffset_currentIndexChanged(int index);
    void on_horizontalSliderTransducerOffset_valueChanged(int value);
    void on_comboBoxMenuColors_currentIndexChanged(int index);
    void on_checkBoxNightMode_toggled(bool on);
    void on_checkBoxKeypadSound_toggled(bool on);
    void on_comboBoxPowerdown_currentIndexChanged(int index);
    void on_comboBoxBatteryType_currentIndexChanged(int index);
    void on_comboBoxBacklightDim_currentIndexChanged(int index);
    void on_comboBoxBatteryCapacity_currentIndexChanged(int index);
    void on_comboBoxBatteryTemperature_currentIndexChanged(int index);
    void on_pushButtonSaveSettings_clicked();
    void on_pushButtonRestoreSettings_clicked();
    void on_pushButtonDefaultSettings_clicked();

private:
    void buildTransducerSlider();
    void showTransducerLabel();
    void showBatteryMeter();
    void buildBatteryLists();
    void showInfo(const QString &message);

    std::unique_ptr<Ui::SystemMenuForm> ui;
    float m_batteryVoltage = startBatteryVolts;
    QColor m_batteryColor;
    QPointer<InfoBox> m_infoBox;
};
