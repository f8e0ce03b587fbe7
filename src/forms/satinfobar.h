#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// One receiver channel on the satellites page: the signal strength as a bar
// and its number, the satellite's id below, the bar green when the satellite
// is used in the fix. An empty channel shows nothing.
class SatInfoBar : public QWidget
{
    Q_OBJECT
public:
    // Strengths are drawn up to this many dB-Hz.
    static constexpr int maxStrength = 60;

    explicit SatInfoBar(QWidget *parent = nullptr);

    void setSatellite(int id, int strength, bool usedInFix);
    void clear();

    int satelliteId() const { return m_id; }
    int strength() const { return m_strength; }
    bool usedInFix() const { return m_usedInFix; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showUsed(bool used);

    QLabel *m_strengthLabel;
    QProgressBar *m_bar;
    QLabel *m_idLabel;
    int m_id = -1;
    int m_strength = 0;
    bool m_usedInFix = false;
};
