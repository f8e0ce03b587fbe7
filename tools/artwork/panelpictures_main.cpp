// Writes the panel pictures into the directory given as the argument
// (resources/images).
#include "panelpictures.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    return PanelPictures::writeAll(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
