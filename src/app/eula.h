#pragma once

#include <QWidget>

class QPushButton;
class QTextEdit;

// The agreement screen shown at every start: "I Agree" runs the unit,
// "I Decline" switches it off.
class EULA : public QWidget
{
    Q_OBJECT
public:
    explicit EULA(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void accept();
    void decline();

    QTextEdit *m_text;
    QPushButton *m_accept;
    QPushButton *m_decline;
};
