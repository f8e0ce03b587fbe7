#pragma once

#include <QObject>
#include <QPalette>

// The menu colour scheme of the whole application, installed as the Qt
// palette. Window and base colours are partly transparent so that the sonar
// picture shows through the menus.
class LColors : public QObject
{
    Q_OBJECT
public:
    enum Colors : int {
        Light = 0,
        DarkMode = 1,
    };
    Q_ENUM(Colors)

    static constexpr int minColors = Light;
    static constexpr int maxColors = DarkMode;

    LColors();

    static QPalette getLightPalette();
    static QPalette getDarkModePalette();

public slots:
    // Needs the application object; other values are ignored.
    void slotSystemColors(LColors::Colors color);
};

extern LColors _systemColors;
