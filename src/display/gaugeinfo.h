#pragma once

#include "display/gaugeview.h"

#include <QString>

// A gauge's legend under its arc, with the minimum and maximum at the ends.
class GaugeInfo : public GaugeView
{
public:
    static constexpr int pictureWidth = 99;
    static constexpr int pictureHeight = 32;

    GaugeInfo(QWindow *window, GLView *parent);

    void setMinValue(float value) override;
    void setMaxValue(float value) override;
    void setBackgroundColorId(int id) override;
    void setLegendString(const QString &text);
    QString legendString() const { return m_legend; }
    void setMinValueString(const QString &text);
    QString minValueString() const { return m_minString; }
    void setMaxValueString(const QString &text);
    QString maxValueString() const { return m_maxString; }
    // When set, the minimum string is written by the owner, not the value.
    void setOverrideMinValueString(bool on);
    bool overrideMinValueString() const { return m_overrideMin; }
    void updateTexture() override;
    void updateVertices() override;

private:
    void setString(QString &field, const QString &text);

    QString m_legend = QStringLiteral("GAUGE");
    QString m_minString = QStringLiteral("0");
    QString m_maxString = QStringLiteral("300");
    bool m_overrideMin = false;
    int m_colorId = -1;
};
