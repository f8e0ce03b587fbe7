#pragma once

#include <QObject>

// The languages of the user interface, as the settings store them.
class Language
{
    Q_GADGET
public:
    enum Languages : int {
        English = 0,
        French = 1,
    };
    Q_ENUM(Languages)
};
