#pragma once

#include "app/timebase.h"
#include "display/framepacer.h"
#include "display/gauges.h"
#include "display/sonarviews.h"

#include <QMatrix4x4>
#include <QOpenGLFunctions>
#include <QOpenGLWindow>
#include <QPointer>
#include <QTimer>
#include <QWidget>

struct Layout;
class QOpenGLShaderProgram;
class SonarProcess;

// The OpenGL ES 2 window of the sonar picture. It draws a frame only when
// something on it changed: a ping arrived, or a value the picture shows (a
// setting, a reading, auto range, the layout) differs from the last frame's,
// which it checks each time the event loop has handled its events. Frames
// start no sooner than one panel period after the previous one, so they
// follow the ping rate, at most the panel's. Every frame pulls the current
// values into the views, applies a pending layout and draws the node tree.
class SonarGLWindow : public QOpenGLWindow, private QOpenGLFunctions
{
    Q_OBJECT
public:
    // What night mode leaves of every colour the window draws.
    static constexpr float nightBrightness = 0.45f;
    explicit SonarGLWindow(QWindow *parent = nullptr);
    ~SonarGLWindow() override;

    // The container widget that embeds the window in the main window.
    void setHostWidget(QWidget *host) { m_hostWidget = host; }
    QWidget *hostWidget() const { return m_hostWidget; }
    QRect geometry() const;
    QPoint position() const { return geometry().topLeft(); }
    int x() const { return geometry().x(); }
    int y() const { return geometry().y(); }
    QSize size() const { return geometry().size(); }
    int width() const { return geometry().width(); }
    int height() const { return geometry().height(); }

    SonarViews *sonarViews() const { return m_sonarViews; }
    Gauges *gauges() const { return m_gauges; }
    QOpenGLShaderProgram *shaderProgram() const { return m_program; }
    // Marks the layout manager's record for application at the next frame.
    void setLayoutDirty();
    void updateLayout(const Layout *layout);
    // Places the views and the gauge panel of a window by a layout record.
    static void applyLayout(const Layout &layout, SonarViews *views, Gauges *gauges);
    // Frames painted so far.
    unsigned long long framesPainted() const { return m_framesPainted; }
    // A new ping of this process asks for a frame (the global sonar's from
    // the start; tests add their own).
    void followPings(SonarProcess *process);
    // The clock frames are paced by; tests pass one they move by hand.
    void setClock(Timebase *clock) { m_clock = clock; }
    bool framePending() const { return m_pacer.pending(); }
    // The longest draw and the longest time between two frame starts since
    // the last call, in microseconds; both start again from 0.
    struct FrameTimes
    {
        uint32_t longestDrawUs = 0;
        uint32_t longestGapUs = 0;
    };
    FrameTimes takeFrameTimes();

    // Allowed transducer depth offset (cm) for the length unit (0 feet).
    static float cmMinTransducerOffset(int lengthUnits);
    static float cmMaxTransducerOffset(int lengthUnits);
    // The same for the user's length unit.
    static float cmMinTransducerOffset();
    static float cmMaxTransducerOffset();

    // Compiles and links a program of the sonar picture into program: the
    // shared vertex shader with the given fragment shader.
    static bool buildShaderProgram(QOpenGLShaderProgram *program,
                                   const QString &fragmentShader = QStringLiteral(":/fshader.fsh"));

protected:
    void initializeGL() override;
    void paintGL() override;
    void resizeGL(int w, int h) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void initShaders();
    // Keys that reach this window (an X server sends them to the window
    // under the pointer) go where the widgets would have received them.
    void forwardKey(QKeyEvent *event);
    // Something on screen changed: a frame at the next panel period.
    void requestFrame();
    void askForUpdate();
    // After the event loop's work: a frame when the picture's values moved.
    void drawIfChanged();
    struct FrameInputs
    {
        SonarFrameValues sonar;
        GaugeFrameValues gauges;
        bool nightMode = false; // dims the whole picture
    };
    FrameInputs currentInputs() const;

    bool m_layoutDirty = false;
    SonarViews *m_sonarViews;
    Gauges *m_gauges;
    QOpenGLShaderProgram *m_program;
    QMatrix4x4 m_matrix;
    QPointer<QWidget> m_hostWidget;
    bool m_glReady = false;
    unsigned long long m_framesPainted = 0;
    Timebase m_ownClock;
    Timebase *m_clock = &m_ownClock;
    FramePacer m_pacer;
    QTimer m_frameTimer;
    FrameInputs m_drawn;
    uint32_t m_frameStartUs = 0;
    uint32_t m_updateAskedUs = 0;
    uint32_t m_updateLatencyUs = 0;
    bool m_updateAsked = false;
    FrameTimes m_frameTimes;
};
