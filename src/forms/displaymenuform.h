#pragma once

#include "app/appstate.h"
#include "settings/temperature.h"
#include "settings/usersettings.h"
#include "widgets/lkeynavwidget.h"

#include <QTimer>

#include <memory>

class QCheckBox;

namespace Ui {
class DisplayMenuForm;
}

// The "Display" page: which views are shown, backlight, picture colours
// and the four user layouts.
class DisplayMenuForm : public LKeyNavWidget
{
    Q_OBJECT
public:
    // A layout choice applies this long after the last change, so that
    // stepping through the list does not lay the screen out at every step.
    static constexpr int layoutDelayMs = 1000;

    explicit DisplayMenuForm(QWidget *parent = nullptr);
    ~DisplayMenuForm() override;

    void refresh();
    bool layoutChangePending() const { return m_layoutTimer.isActive(); }

public slots:
    void slotAppState(AppState::RunState state);
    void slotShowMapOnly();
    // The supply monitor's water temperature: "Temperature" can be switched
    // only while a valid reading comes in.
    void slotWaterTempUpdated(Temperature temperature, bool valid);
    void slotLanguageChanged();
    // Applies the layout last chosen in the list (the delay's end).
    void applyLayoutChoice();

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void on_checkBoxMapOnly_toggled(bool on);
    void on_horizontalSliderBacklight_valueChanged(int value);
    void on_comboBoxBackgroundColor_currentIndexChanged(int index);
    void on_comboBoxEchoColors_currentIndexChanged(int index);
    void on_comboBoxLayout_currentIndexChanged(int index);
    void on_pushButtonSaveLayout_clicked();

private:
    // The view switch boxes, in the order of UserSettings::View.
    QCheckBox *viewBox(UserSettings::View view) const;
    void enableViewBoxes();
    void showBacklightLabel();

    std::unique_ptr<Ui::DisplayMenuForm> ui;
    QTimer m_layoutTimer;
    bool m_waterTemperatureValid = false;
};
