// The floor for the application's memory: a bare OpenGL ES window of the
// same toolkit, full panel size, cleared on every frame. With --textured it
// also draws a small texture through a shader program of its own, so that
// the floor holds what the driver keeps for any program that compiles a
// shader (its compiler's built-ins, the code it runs for that).
#include <QApplication>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLTexture>
#include <QOpenGLWindow>
#include <QImage>
#include <QSurfaceFormat>

#include <memory>

class BareWindow : public QOpenGLWindow, private QOpenGLFunctions
{
public:
    explicit BareWindow(bool textured) : m_textured(textured) {}

protected:
    void initializeGL() override
    {
        initializeOpenGLFunctions();
        if (!m_textured)
            return;
        m_program = std::make_unique<QOpenGLShaderProgram>();
        m_program->addShaderFromSourceCode(QOpenGLShader::Vertex,
                                           "attribute vec2 a_position;\n"
                                           "varying vec2 v_uv;\n"
                                           "void main() {\n"
                                           "    v_uv = a_position * 0.5 + 0.5;\n"
                                           "    gl_Position = vec4(a_position, 0.0, 1.0);\n"
                                           "}\n");
        m_program->addShaderFromSourceCode(QOpenGLShader::Fragment,
                                           "precision mediump float;\n"
                                           "uniform sampler2D u_tex;\n"
                                           "varying vec2 v_uv;\n"
                                           "void main() { gl_FragColor = texture2D(u_tex, v_uv); }\n");
        m_program->bindAttributeLocation("a_position", 0);
        m_program->link();
        QImage image(64, 64, QImage::Format_RGBA8888);
        image.fill(Qt::darkCyan);
        m_texture = std::make_unique<QOpenGLTexture>(image);
    }
    void paintGL() override
    {
        glClearColor(0, 0, 0.5f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        if (!m_program)
            return;
        static const GLfloat quad[] = { -0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f };
        m_program->bind();
        m_texture->bind(0);
        m_program->setUniformValue("u_tex", 0);
        m_program->enableAttributeArray(0);
        m_program->setAttributeArray(0, GL_FLOAT, quad, 2);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }

private:
    bool m_textured;
    std::unique_ptr<QOpenGLShaderProgram> m_program;
    std::unique_ptr<QOpenGLTexture> m_texture;
};

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_UseOpenGLES);
    QApplication app(argc, argv);
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGLES);
    format.setVersion(2, 0);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    format.setAlphaBufferSize(8);
    QSurfaceFormat::setDefaultFormat(format);
    BareWindow window(QCoreApplication::arguments().contains(QStringLiteral("--textured")));
    window.resize(800, 480);
    window.show();
    return app.exec();
}
