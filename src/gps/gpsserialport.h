#pragma once

// The receiver's serial port: raw 9600 8N1, non-blocking, read one byte at a
// time and assembled into sentences across polls. Errors are printed on
// standard output, the only diagnostics the unit has.
class GpsSerialPort
{
public:
    static constexpr const char *devicePath = "/dev/ttyS1";
    static constexpr unsigned lineBufferSize = 84;
    // Bytes past this index overwrite the last stored one.
    static constexpr unsigned maxLineIndex = 81;

    GpsSerialPort() = default;
    ~GpsSerialPort();
    GpsSerialPort(const GpsSerialPort &) = delete;
    GpsSerialPort &operator=(const GpsSerialPort &) = delete;

    // The descriptor, or -1.
    int openPort();
    void closePort();
    int descriptor() const { return m_fd; }

    static int setInterfaceAttributes(int fd, int speed);
    // Blocking reads of at least one byte with a half-second timeout; unused.
    static void setMinimumCount(int fd, int shouldBlock);

    // One complete line, its line feed and a NUL copied to buf (at most max
    // bytes, always NUL-terminated): the count. -1 while no line is complete;
    // the partial line is kept for the next call.
    int readLine(char *buf, unsigned int max);
    // The line just read was longer than a sentence may be and lost its
    // middle: whatever it reads as, it must not be used.
    bool lineOverflowed() const { return m_overflowed; }
    int readPort(char *buf, unsigned int len);
    int writePort(const char *buf, unsigned int len);

private:
    int m_fd = 0;
    char m_line[lineBufferSize] = {};
    unsigned int m_index = 0;
    bool m_overflowed = false;
};
