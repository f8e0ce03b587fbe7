#pragma once

#include "widgets/lhighlighting.h"

#include <QComboBox>

// A combo box stepped with F5 / F6 (wrapping around) and opened with F12.
// In the open list F1 / F5 and F2 / F6 step without wrapping and F12 closes
// it.
class LComboBox : public LHighlighting<QComboBox>
{
    Q_OBJECT
public:
    explicit LComboBox(QWidget *parent = nullptr);

    bool isListVisible() const;

public slots:
    void nextItem(bool allowWrap);
    void previousItem(bool allowWrap);
    void showList();
    void hideList();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void moveTo(int index);
};
