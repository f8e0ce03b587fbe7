#pragma once

#include "colors.h"

#include <QOpenGLFunctions>
#include <QSize>

#include <memory>

class PingBufferQueue;
class QOpenGLShaderProgram;
class SonarPingBuffer;

// Turns the pings of the ring into texture columns: a history texture used
// as a circular buffer of columns (the scrolling charts) and a one-column
// texture with the newest ping (the flashers). Each column's alpha carries
// its vertical scale, 255 / sample rate, which the shader applies.
class PingBufferTexture : private QOpenGLFunctions
{
public:
    static constexpr float samplesPerMeter = 85.438f;

    explicit PingBufferTexture(const QSize &size);
    // Deletes the textures; the owner makes their context current first.
    ~PingBufferTexture();
    PingBufferTexture(const PingBufferTexture &) = delete;
    PingBufferTexture &operator=(const PingBufferTexture &) = delete;

    void setShaderProgram(QOpenGLShaderProgram *program) { m_program = program; }
    QOpenGLShaderProgram *shaderProgram() const { return m_program; }
    void setPingBufferQueue(PingBufferQueue *queue) { m_queue = queue; }
    PingBufferQueue *pingBufferQueue() const { return m_queue; }

    void initializeGL();
    void setPaletteId(int id);
    void setBackgroundColorId(int id);
    void setIceBoost(unsigned on);
    void setTransducerOffset(float meters) { m_transducerOffset = meters; }
    int paletteId() const { return m_chartPalette.id; }
    int backgroundColorId() const { return m_backgroundColorId; }
    unsigned iceBoost() const { return m_iceBoost; }
    float transducerOffset() const { return m_transducerOffset; }

    // Once per frame: takes in the newest unread ping and applies pending
    // palette, background and boost changes.
    void updateTexture();

    GLuint pingTextureId() const { return m_pingTextureId; }
    GLuint pingTextureColumnId() const { return m_pingTextureColumnId; }
    QSize pingTextureSize() const { return QSize(int(m_width), int(m_height)); }
    unsigned columnCapacity() const { return m_width; }
    unsigned columnIndex() const { return m_columnIndex; }
    // Column uploads so far (each is one 1 x height texel transfer).
    unsigned long long columnUploads() const { return m_columnUploads; }

    // CPU side of a column, exposed for the tests: the history column of a
    // ping (backdrop below the echo threshold) and the newest-ping column
    // (transparent below it). Both write height texels.
    void buildHistoryColumn(const SonarPingBuffer &ping, uint32_t *column);
    void buildSingleColumn(const SonarPingBuffer &ping, uint32_t *column);
    // Rebuilds the palettes and backdrop now instead of at the next frame.
    void updateColorPalette();
    void updateBackgroundColorColumn();

private:
    template<bool Transparent> void buildColumn(const SonarPingBuffer &ping, uint32_t *column);
    void drawPing(const SonarPingBuffer &ping, unsigned column);
    void updateSinglePingColumn(const SonarPingBuffer &ping);
    GLuint createTexture(unsigned width);

    QOpenGLShaderProgram *m_program = nullptr;
    PingBufferQueue *m_queue = nullptr;
    unsigned m_columnIndex = 0;
    GLuint m_pingTextureId = 0;
    GLuint m_pingTextureColumnId = 0;
    unsigned m_width;
    unsigned m_height;
    std::unique_ptr<uint32_t[]> m_columnBuffer;
    Colors::SonarColorPalette m_chartPalette;
    Colors::SonarColorPalette m_flasherPalette;
    bool m_paletteDirty = true;
    int m_backgroundColorId = 0;
    std::unique_ptr<uint32_t[]> m_backgroundColumn;
    bool m_backgroundDirty = true;
    unsigned m_iceBoost = 0;
    bool m_redrawAll = true;
    float m_transducerOffset = 0.0f;
    unsigned long long m_columnUploads = 0;
};
