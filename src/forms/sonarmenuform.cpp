#include "sonarmenuform.h"

#include "display/autorange.h"
#include "display/autozoom.h"
#include "forms/menuhost.h"
#include "recording/replaycontrol.h"
#include "recording/sonarrecorder.h"
#include "hardware/sdcard.h"
#include "platform/systempaths.h"
#include "settings/units.h"
#include "settings/usersettings.h"
#include "ui_sonarmenuform.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>

namespace {
QString captioned(const QString &caption, const QString &value)
{
    return caption + QLatin1Char(' ') + value;
}

// Sets a slider's range, tick interval and value without a signal.
void setSlider(QSlider *slider, int minimum, int maximum, int tick, int value)
{
    const QSignalBlocker blocker(slider);
    slider->setRange(minimum, maximum);
    slider->setTickInterval(tick);
    slider->setValue(value);
}

// Dynamic range is set in whole user units: 10 m or 30 ft steps on the
// scale.
int dynamicRangeTick()
{
    return AutoRange::getIntLengthUnits() == Units::Feet ? 30 : 10;
}
} // namespace

SonarMenuForm::SonarMenuForm(QWidget *parent)
    : LKeyNavWidget(QStringLiteral("SonarMenuForm"), parent, 0)
    , ui(std::make_unique<Ui::SonarMenuForm>())
{
    ui->setupUi(this);
    setTitle(tr("Sonar"));
    setLightIcon(QIcon(QStringLiteral(":/images/Sonar-16x16-rgb224.png")));
    setDarkIcon(QIcon(QStringLiteral(":/images/Sonar-16x16-rgb32.png")));
    connect(&_AppState, &AppState::signalAppState, this, &SonarMenuForm::slotAppState);
}

SonarMenuForm::~SonarMenuForm() = default;

void SonarMenuForm::slotAppState(AppState::RunState state)
{
    if (state != AppState::ConnectSlots)
        return;
    connect(&_autoRange, &AutoRange::signalRange, this, &SonarMenuForm::slotRange);
    connect(&_autoZoom, &AutoZoom::signalZoomDepth, this, &SonarMenuForm::slotZoom);
    connect(&_autoZoom, &AutoZoom::signalZoomRange, this, &SonarMenuForm::slotZoom);
    MenuHost::instance()->followLanguage(this, &SonarMenuForm::slotLanguageChanged);
}

void SonarMenuForm::slotLanguageChanged()
{
    ui->retranslateUi(this);
    setTitle(tr("Sonar"));
    refresh();
}

void SonarMenuForm::showEvent(QShowEvent *event)
{
    refresh();
    LKeyNavWidget::showEvent(event);
}

void SonarMenuForm::refresh()
{
    blockAllSignals(true);
    const UserSettings &s = _userSettings;
    ui->horizontalSliderSensitivity->setValue(s.sonarSensitivity());
    ui->checkBoxRangeAuto->setChecked(s.rangeAuto());
    ui->checkBoxRangeDynamic->setChecked(s.rangeDynamic());
    ui->checkBoxZoomDepthAuto->setChecked(s.zoomDepthAuto());
    ui->horizontalSliderZoomWindow->setValue(s.zoomRangeIndex());
    ui->horizontalSliderIR->setValue(s.interferenceRejection());
    ui->horizontalSliderTargetAdjust->setValue(s.targetAdjust());
    ui->comboBoxConeAngle->setCurrentIndex(s.coneAngle());
    ui->comboBoxSonarMode->setCurrentIndex(s.gainMode());
    ui->comboBoxMaxPingRate->setCurrentIndex(s.maxPingRate());
    ui->checkBoxRecordSonar->setChecked(MenuHost::instance()->sonarRecorder()->isRecording());
    listRecordings();
    buildRangeSlider();
    buildZoomSliders();
    blockAllSignals(false);
    showValueLabels();
}

void SonarMenuForm::buildRangeSlider()
{
    const int units = AutoRange::getIntLengthUnits();
    if (_userSettings.rangeDynamic()) {
        const float meters = _userSettings.dynamicRangeMeters();
        const float user = units == Units::Feet ? Units::metersToFeet(meters) : meters;
        setSlider(ui->horizontalSliderRange, AutoRange::minSonarRange(units),
                  AutoRange::maxSonarRange(units), dynamicRangeTick(), qRound(user));
    } else {
        setSlider(ui->horizontalSliderRange, AutoRange::minRangeIndex, AutoRange::maxRangeIndex, 1,
                  _userSettings.rangeIndex());
    }
}

void SonarMenuForm::buildZoomSliders()
{
    const int minimum = Units::metersToUser(AutoZoom::minDepth());
    const int maximum = Units::metersToUser(AutoZoom::maxDepth());
    setSlider(ui->horizontalSliderZoomDepth, minimum, maximum, qMax(1, (maximum - minimum) / 10),
              Units::metersToUser(_userSettings.zoomDepthMeters()));
    setSlider(ui->horizontalSliderZoomWindow, AutoZoom::minRangeIndex, AutoZoom::maxRangeIndex, 1,
              _userSettings.zoomRangeIndex());
}

void SonarMenuForm::showValueLabels()
{
    ui->labelSensitivity->setText(
        captioned(tr("Sensitivity"), QString::number(ui->horizontalSliderSensitivity->value())));
    ui->labelIR->setText(
        captioned(tr("Interference Rejection"), QString::number(ui->horizontalSliderIR->value())));
    ui->labelTargetAdjust->setText(
        captioned(tr("Target Adjust"), QString::number(ui->horizontalSliderTargetAdjust->value())));
    // Before the first frame there is no view range yet: show the chosen one.
    float range = _autoRange.viewRange();
    if (range < 0.0f)
        range = _userSettings.rangeDynamic() ? _userSettings.dynamicRangeMeters()
                                             : AutoRange::indexedRangeMeters();
    ui->labelRange->setText(captioned(tr("Range"), Units::userLengthStringFromMeters(range)));
    ui->labelZoomDepth->setText(
        captioned(tr("Zoom Depth"), Units::userLengthStringFromMeters(_autoZoom.depth())));
    ui->labelZoomWindow->setText(
        captioned(tr("Zoom Window"), Units::userLengthStringFromMeters(_autoZoom.range())));
}

void SonarMenuForm::slotRange()
{
    ui->checkBoxRangeAuto->blockSignals(true);
    ui->checkBoxRangeAuto->setChecked(_userSettings.rangeAuto());
    ui->checkBoxRangeAuto->blockSignals(false);
    buildRangeSlider();
    showValueLabels();
}

void SonarMenuForm::slotZoom()
{
    buildZoomSliders();
    showValueLabels();
}

void SonarMenuForm::on_horizontalSliderSensitivity_valueChanged(int value)
{
    _userSettings.setSonarSensitivity(value);
    showValueLabels();
}

void SonarMenuForm::on_horizontalSliderRange_valueChanged(int value)
{
    if (_userSettings.rangeDynamic()) {
        const bool feet = AutoRange::getIntLengthUnits() == Units::Feet;
        _userSettings.setDynamicRangeMeters(feet ? Units::feetToMeters(value) : float(value));
    } else {
        _userSettings.setRangeIndex(AutoRange::Ranges(value));
    }
    showValueLabels();
}

void SonarMenuForm::on_checkBoxRangeAuto_toggled(bool on)
{
    _userSettings.setRangeAuto(on);
}

void SonarMenuForm::on_checkBoxRangeDynamic_toggled(bool on)
{
    _userSettings.setRangeDynamic(on);
    buildRangeSlider();
    showValueLabels();
}

void SonarMenuForm::on_horizontalSliderZoomDepth_valueChanged(int value)
{
    _userSettings.setZoomDepthMeters(Units::userToMeters(value));
    showValueLabels();
}

void SonarMenuForm::on_checkBoxZoomDepthAuto_toggled(bool on)
{
    _userSettings.setZoomDepthAuto(on);
}

void SonarMenuForm::on_horizontalSliderZoomWindow_valueChanged(int value)
{
    _userSettings.setZoomRangeIndex(AutoZoom::Ranges(value));
    showValueLabels();
}

void SonarMenuForm::on_horizontalSliderIR_valueChanged(int value)
{
    _userSettings.setInterferenceRejection(value);
    showValueLabels();
}

void SonarMenuForm::on_horizontalSliderTargetAdjust_valueChanged(int value)
{
    _userSettings.setTargetAdjust(value);
    showValueLabels();
}

void SonarMenuForm::on_comboBoxConeAngle_currentIndexChanged(int index)
{
    _userSettings.setConeAngle(SignalProcessor::ConeAngle(index));
}

void SonarMenuForm::on_comboBoxSonarMode_currentIndexChanged(int index)
{
    _userSettings.setGainMode(SignalProcessor::GainMode(index));
}

void SonarMenuForm::on_comboBoxMaxPingRate_currentIndexChanged(int index)
{
    _userSettings.setMaxPingRate(index);
}

void SonarMenuForm::listRecordings()
{
    QComboBox *box = ui->comboBoxReplay;
    const QString playing = QFileInfo(MenuHost::instance()->replayControl()->relativePath()).fileName();
    box->clear();
    box->addItem(tr("No Replay"));
    const QString card = SystemPaths::resolve(QLatin1String(SDCard::firstPartitionMount));
    if (SDCard::IsInserted()) {
        const QStringList names
            = QDir(card + QLatin1Char('/') + QLatin1String(SonarRecorder::folder))
                  .entryList({ QStringLiteral("*.orec") }, QDir::Files, QDir::Name | QDir::Reversed);
        for (const QString &name : names)
            box->addItem(name);
    }
    box->setCurrentIndex(playing.isEmpty() ? 0 : std::max(0, box->findText(playing)));
}

void SonarMenuForm::on_comboBoxReplay_currentIndexChanged(int index)
{
    ReplayControl *replay = MenuHost::instance()->replayControl();
    if (index <= 0) {
        replay->end();
        return;
    }
    const QString card = SystemPaths::resolve(QLatin1String(SDCard::firstPartitionMount));
    const QString path = QLatin1String(SonarRecorder::folder) + QLatin1Char('/')
        + ui->comboBoxReplay->itemText(index);
    if (replay->start(card, path) != 0) {
        const QSignalBlocker blocker(ui->comboBoxReplay);
        ui->comboBoxReplay->setCurrentIndex(0);
    }
}

void SonarMenuForm::on_checkBoxRecordSonar_toggled(bool on)
{
    MenuHost::instance()->setRecordingSonar(on);
    // Without a card nothing started: the box says what runs.
    const QSignalBlocker blocker(ui->checkBoxRecordSonar);
    ui->checkBoxRecordSonar->setChecked(MenuHost::instance()->sonarRecorder()->isRecording());
}
