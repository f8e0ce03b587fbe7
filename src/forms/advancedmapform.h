#pragma once

#include "chart/lcartridgemanager.h"
#include "widgets/lkeynavwidget.h"

#include <navsdk/enums.h>

#include <QPointer>

#include <memory>

class MapSystem;
class QLabel;
class QSlider;

namespace Ui {
class AdvancedMapForm;
}

// The map menu's "Advanced" page: sonar chart density, shallow water and
// fishing ranges, the live sonar chart (mode, colour, transparency, minimum
// depth), tide correction and the sonar log. The live controls work only
// while a card's charts are mounted and the sonar log is on.
class AdvancedMapForm : public LKeyNavWidget
{
    Q_OBJECT
public:
    explicit AdvancedMapForm(MapSystem *mapSystem, QWidget *parent = nullptr);
    ~AdvancedMapForm() override;

    void refresh();
    bool liveControlsEnabled() const;

    // The top of the shallow water slider, and of the fishing range and
    // live minimum depth sliders, in a depth unit.
    static int shallowWaterMaximum(navsdk::EDepthUnit unit);
    static int fishingRangeMaximum(navsdk::EDepthUnit unit);

public slots:
    void slotMapStatus(LCartridgeManager::MapStatus status);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private slots:
    void on_comboBoxSonarChartDensity_currentIndexChanged(int index);
    void on_horizontalSliderShallowWater_valueChanged(int value);
    void on_horizontalSliderMinFishRange_valueChanged(int value);
    void on_horizontalSliderMaxFishRange_valueChanged(int value);
    void on_comboBoxSonarChartLiveMode_currentIndexChanged(int index);
    void on_comboBoxSonarChartLiveColor_currentIndexChanged(int index);
    void on_horizontalSliderSonarChartLiveTransparency_valueChanged(int value);
    void on_horizontalSliderSonarChartLiveMinDepth_valueChanged(int value);
    void on_checkBoxTideCorrection_toggled(bool on);
    void on_checkBoxSonarLog_toggled(bool on);

private:
    navsdk::EDepthUnit depthUnit() const;
    void fillLiveModes();
    void enableControls();
    void showSliderLabels();
    void setDepthSlider(QSlider *slider, int maximum, float meters);
    float sliderMeters(int value) const;

    std::unique_ptr<Ui::AdvancedMapForm> ui;
    QPointer<LCartridgeManager> m_cartridgeManager;
    LCartridgeManager::MapStatus m_mapStatus = LCartridgeManager::NoCard;
};
