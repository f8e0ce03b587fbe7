#pragma once

#include "forms/keydialog.h"

// What the on-screen keypads share: the line being typed, its length limit,
// and keys that type, erase and close. F5 erases the last character and F6
// types a space from anywhere in the keypad.
class TextKeypad : public KeyDialog
{
    Q_OBJECT
public:
    // Names and comments hold 28 bytes.
    static constexpr int defaultMaxLength = 28;

    explicit TextKeypad(const QString &objectName, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString originalText() const { return m_original; }
    QString modifiedText() const { return m_text; }
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length) { m_maxLength = length; }

    void type(const QString &text);
    void backspace();
    void clear();

protected:
    // The line being typed, across columns 0 to span - 1 of row 0.
    void addTextLine(int span);
    // A key that types its text (an "&" shows as itself).
    LPushButton *addTypingKey(const QString &text, int row, int column);
    void setTypingText(LPushButton *key, const QString &text);
    // "back", "clear", "OK" and "Cancel" buttons.
    void addBackKey(int row, int column, int span);
    void addClearKey(int row, int column, int span);
    void addSpaceKey(int row, int column, int span);
    // Gives every key its grid width and one height, so the keypad keeps to
    // its columns and to the panel.
    void fixKeySizes();
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showText();

    QLabel *m_line = nullptr;
    QString m_original;
    QString m_text;
    int m_maxLength = defaultMaxLength;
};
