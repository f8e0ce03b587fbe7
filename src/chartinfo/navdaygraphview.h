#pragma once

#include <QPixmap>
#include <QPointF>
#include <QVector>
#include <QWidget>

// A day's curve of tide heights or current speeds, with a grid, labelled
// axes and a cursor the keys move from sample to sample.
class NavDayGraphView : public QWidget
{
    Q_OBJECT
public:
    // The outcome of an axis computation: the rounded bounds, the step
    // between grid lines and their count.
    struct Axis
    {
        double min = 0.0;
        double max = 1.0;
        double step = 1.0;
        int count = 1;
    };

    explicit NavDayGraphView(QWidget *parent = nullptr);

    // first and last: indices of the samples holding the lowest and highest
    // value, or -1 when the caller does not know them. Signed graphs are
    // scaled symmetrically about zero.
    void SetSamples(const QVector<QPointF> &samples, int first, int last, bool isSigned,
                    const QString &title);

    static Axis ComputeAxis(double min, double max, int n);
    static Axis ComputeAxis2(double min, double max);
    static Axis ComputeAxis2Positive(double max);

    // The plot area inside the margins.
    QRect GraphRect() const;
    int FindNearestIdx(double x) const;
    void SetCursorPos(double x);

    bool hasSamples() const { return m_hasSamples; }
    QString title() const { return m_title; }
    double yMin() const { return m_yMin; }
    double yMax() const { return m_yMax; }
    double xMin() const { return m_xMin; }
    double xMax() const { return m_xMax; }
    const Axis &xAxis() const { return m_xAxis; }
    const Axis &yAxis() const { return m_yAxis; }
    int cursorIndex() const { return m_cursorIdx; }
    double cursorX() const { return m_cursorX; }
    // Where a value lies on the widget.
    QPointF toWidget(const QPointF &value) const;

    static constexpr int leftMargin = 66;
    static constexpr int topMargin = 10;
    static constexpr int rightMargin = 10;
    static constexpr int bottomMargin = 22;
    static constexpr int xAxisSteps = 6;
    static constexpr int yAxisDivisions = 12;

signals:
    void CursorPosUpdated(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void RefreshPixmap();
    void moveCursor(int delta);

    QVector<QPointF> m_samples;
    QString m_title;
    bool m_hasSamples = false;
    bool m_signed = false;
    double m_yMin = 0.0;
    double m_yMax = 1.0;
    double m_xMin = 0.0;
    double m_xMax = 1.0;
    Axis m_xAxis;
    Axis m_yAxis;
    int m_cursorIdx = -1;
    double m_cursorX = 0.0;
    QPixmap m_pixmap;
};
