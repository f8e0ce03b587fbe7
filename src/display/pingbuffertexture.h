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
// texture with the newest ping (the flashers).
//
// The history holds one echo level a texel; its own shader program
// (history.fsh, bound by bindHistory) colours it through a palette texture
// that also holds the backdrop, and scales each column by a texel of a one-row scale texture
// (255 / sample rate), so that pings of every sample spacing line up in
// depth. A palette or backdrop change uploads only the palette texture. The
// newest-ping column holds colours, its alpha the scale, for the shared
// program's sonarScale path.
class PingBufferTexture : private QOpenGLFunctions
{
public:
    static constexpr float samplesPerMeter = 85.438f;
    // Columns of the palette texture: the backdrop at sample rates 1 to 6,
    // then the echo colours by level.
    static constexpr unsigned paletteColumns = 8;
    static constexpr unsigned echoColorColumn = 6;
    // History columns uploaded in one transfer at most.
    static constexpr unsigned stagingColumns = 32;

    explicit PingBufferTexture(const QSize &size);
    // Deletes the textures; the owner makes their context current first.
    ~PingBufferTexture();
    PingBufferTexture(const PingBufferTexture &) = delete;
    PingBufferTexture &operator=(const PingBufferTexture &) = delete;

    void setShaderProgram(QOpenGLShaderProgram *program) { m_program = program; }
    QOpenGLShaderProgram *shaderProgram() const { return m_program; }
    void setPingBufferQueue(PingBufferQueue *queue) { m_queue = queue; }
    PingBufferQueue *pingBufferQueue() const { return m_queue; }

    // Creates the textures and builds the history's program.
    void initializeGL();
    void setPaletteId(int id);
    void setBackgroundColorId(int id);
    void setIceBoost(unsigned on);
    void setTransducerOffset(float meters) { m_transducerOffset = meters; }
    // The history program's brightness; leaves that program bound when it
    // changes.
    void setBrightness(float brightness);
    int paletteId() const { return m_chartPalette.id; }
    int backgroundColorId() const { return m_backgroundColorId; }
    unsigned iceBoost() const { return m_iceBoost; }
    float transducerOffset() const { return m_transducerOffset; }

    // Once per frame: turns every ping that came in since into a history
    // column and the newest into the newest-ping column, and applies pending
    // palette, background and boost changes.
    void updateTexture();

    // Binds the history program with its three textures (units 0 to 2,
    // leaving unit 0 active); false without a program.
    bool bindHistory();

    GLuint pingTextureId() const { return m_pingTextureId; }
    GLuint pingTextureColumnId() const { return m_pingTextureColumnId; }
    // The height is at least the 128 rows of the echo colours.
    QSize pingTextureSize() const { return QSize(int(m_width), int(m_height)); }
    unsigned columnCapacity() const { return m_width; }
    unsigned columnIndex() const { return m_columnIndex; }
    // Columns uploaded so far (history and newest-ping columns), and the
    // transfers that carried the history's columns.
    unsigned long long columnUploads() const { return m_columnUploads; }
    unsigned long long historyTransfers() const { return m_historyTransfers; }

    // CPU side, exposed for the tests: the echo levels of a history column
    // (0 below the echo threshold; height bytes, `stride` apart), its scale,
    // the newest-ping column (transparent below the threshold; height
    // texels), and the palette texture (paletteColumns x height texels).
    void buildHistoryColumn(const SonarPingBuffer &ping, uint8_t *levels,
                            unsigned stride = 1) const;
    static uint8_t columnScale(const SonarPingBuffer &ping);
    void buildSingleColumn(const SonarPingBuffer &ping, uint32_t *column) const;
    const uint32_t *palette() const { return m_palette.get(); }
    // Rebuild the echo colours and the backdrop of the palette texture now
    // instead of at the next frame.
    void updateColorPalette();
    void updateBackgroundColorColumn();

private:
    void drawPings(unsigned newestPing, unsigned count);
    void updateSinglePingColumn(const SonarPingBuffer &ping);
    GLuint createTexture(unsigned width, unsigned height, GLenum format, GLint wrapS);

    QOpenGLShaderProgram *m_program = nullptr;
    std::unique_ptr<QOpenGLShaderProgram> m_historyProgram;
    PingBufferQueue *m_queue = nullptr;
    unsigned m_columnIndex = 0;
    GLuint m_pingTextureId = 0;
    GLuint m_pingTextureColumnId = 0;
    GLuint m_scaleTextureId = 0;
    GLuint m_paletteTextureId = 0;
    unsigned m_width;
    unsigned m_height;
    std::unique_ptr<uint32_t[]> m_columnBuffer;
    // Columns on their way to the history, row by row (rows of up to
    // stagingColumns levels), and their scales.
    std::unique_ptr<uint8_t[]> m_staging;
    uint8_t m_stagingScales[stagingColumns] = {};
    Colors::SonarColorPalette m_chartPalette;
    Colors::SonarColorPalette m_flasherPalette;
    bool m_paletteDirty = true;
    int m_backgroundColorId = 0;
    std::unique_ptr<uint32_t[]> m_backgroundColumn;
    std::unique_ptr<uint32_t[]> m_palette;
    bool m_backgroundDirty = true;
    unsigned m_iceBoost = 0;
    bool m_redrawAll = true;
    float m_transducerOffset = 0.0f;
    float m_brightness = 1.0f;
    unsigned long long m_columnUploads = 0;
    unsigned long long m_historyTransfers = 0;
};
