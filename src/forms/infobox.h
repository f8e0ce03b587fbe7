#pragma once

#include "widgets/ldialog.h"

class QLabel;

// A short confirmation that closes itself after its show period.
class InfoBox : public LDialog
{
    Q_OBJECT
public:
    InfoBox(const QString &message, int showPeriodMs, int fontSize, QWidget *parent = nullptr);

    // Where the chart's and the waypoint forms' messages show.
    static constexpr QPoint messagePosition { 300, 100 };

    // Shows a box through the overlay; the focus goes back to where it was.
    static InfoBox *showMessage(const QString &message, QPoint pos, int showPeriodMs = 1800);

    QString message() const;
    int showPeriodMs() const { return m_showPeriodMs; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_label;
    int m_showPeriodMs;
    bool m_timerStarted = false;
};
