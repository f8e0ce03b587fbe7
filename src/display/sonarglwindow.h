#pragma once

#include <QElapsedTimer>
#include <QMatrix4x4>
#include <QOpenGLFunctions>
#include <QOpenGLWindow>
#include <QPointer>
#include <QTimer>
#include <QWidget>

struct Layout;
class QOpenGLShaderProgram;
class Gauges;
class SonarViews;

// The OpenGL ES 2 window of the sonar picture. It repaints continuously,
// paced by the display's buffer swaps: every frame it pulls the current
// values into the views, applies a pending layout and draws the node tree.
// On the host, where swaps often do not wait for the display (software
// rendering, compositors), a frame starts no sooner than one panel period
// after the previous one.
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
    void setLayoutDirty() { m_layoutDirty = true; }
    void updateLayout(const Layout *layout);
    // Places the views and the gauge panel of a window by a layout record.
    static void applyLayout(const Layout &layout, SonarViews *views, Gauges *gauges);
    // Frames painted so far.
    unsigned long long framesPainted() const { return m_framesPainted; }
    // The host's frame period: the panel's, whole milliseconds rounded up.
    static int frameIntervalMs();
    // How long after a frame starts the host asks for the next one, given
    // how long the last request took to reach the window.
    static int frameDelayMs(int updateLatencyMs);

    // Allowed transducer depth offset (cm) for the length unit (0 feet).
    static float cmMinTransducerOffset(int lengthUnits);
    static float cmMaxTransducerOffset(int lengthUnits);
    // The same for the user's length unit.
    static float cmMinTransducerOffset();
    static float cmMaxTransducerOffset();

    // Compiles and links the one program of the sonar picture into program.
    static bool buildShaderProgram(QOpenGLShaderProgram *program);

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
    void requestFrame();

    bool m_layoutDirty = false;
    SonarViews *m_sonarViews;
    Gauges *m_gauges;
    QOpenGLShaderProgram *m_program;
    QMatrix4x4 m_matrix;
    QPointer<QWidget> m_hostWidget;
    bool m_glReady = false;
    unsigned long long m_framesPainted = 0;
    QTimer m_frameTimer;
    QElapsedTimer m_frameRequested;
};
