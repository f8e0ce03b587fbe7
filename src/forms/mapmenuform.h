#pragma once

#include "chart/lcartridgemanager.h"
#include "chart/mapsystem.h"
#include "forms/mapusersettingsform.h"
#include "widgets/lkeynavwidget.h"

#include <navsdk/enums.h>

#include <QPointer>

#include <memory>

class MapMenu;

namespace Ui {
class MapMenuForm;
}

// The map menu's "Settings" page: view, pitch, chart switches, details,
// colours, rotation, safety depth, depth contours and the overlay layer.
// Every control change calls one setter of the chart settings; every show
// re-reads them all with the controls' signals blocked.
class MapMenuForm : public LKeyNavWidget
{
    Q_OBJECT
public:
    MapMenuForm(MapSystem *mapSystem, MapMenu *menu, QWidget *parent = nullptr);
    ~MapMenuForm() override;

    void refresh();

    navsdk::EChartDetailsType chartDetailsType() const;
    MapUserSettingsForm *detailsPage() const { return m_details; }

    // The depth sliders' top in a depth unit; the contour slider goes one
    // further, its top meaning all contours.
    static int safetyDepthMaximum(navsdk::EDepthUnit unit);
    // Percent shown for a 0..255 transparency and back, to the nearest whole
    // number.
    static int transparencyPercent(int alpha);
    static int transparencyAlpha(int percent);

public slots:
    // Inserts the "Details" page at index 1 for the "User" type, removes it
    // for any other.
    void slotChartDetailsType(navsdk::EChartDetailsType type);
    void slotLayersListChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private slots:
    void on_comboBoxView_currentIndexChanged(int index);
    void on_horizontalSlider3DPitch_valueChanged(int value);
    void on_checkBox2DShading_toggled(bool on);
    void on_checkBoxEasyView_toggled(bool on);
    void on_checkBoxCommunityEdits_toggled(bool on);
    void on_checkBoxSonarCharts_toggled(bool on);
    void on_checkBoxDynamicIcons_toggled(bool on);
    void on_checkBoxPresentationUS_toggled(bool on);
    void on_comboBoxDetails_currentIndexChanged(int index);
    void on_comboBoxColors_currentIndexChanged(int index);
    void on_comboBoxRotation_currentIndexChanged(int index);
    void on_horizontalSliderSafetyDepth_valueChanged(int value);
    void on_horizontalSliderDepthContours_valueChanged(int value);
    void on_listWidgetLayers_currentRowChanged(int row);
    void on_comboBoxLayerMode_currentIndexChanged(int index);
    void on_horizontalSliderLayerTransparency_valueChanged(int value);

private:
    navsdk::EDepthUnit depthUnit() const;
    void fillLayers();
    void enableLayerControls();
    void enableViewControls();
    void showSliderLabels();

    std::unique_ptr<Ui::MapMenuForm> ui;
    // The main window deletes the map system at quit, before the menu goes.
    QPointer<MapSystem> m_mapSystem;
    QPointer<LCartridgeManager> m_cartridgeManager;
    MapMenu *m_menu;
    QPointer<MapUserSettingsForm> m_details;
};
