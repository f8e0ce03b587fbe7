// Draws the application's pictures into a directory (resources/images):
//   ordo-artwork <output directory> [family ...]
#include "artwork.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

// The list is a function-local static so that ORDO_ARTWORK objects in other files can register
// during static initialization, whatever order those files initialize in.
std::vector<ArtworkRegistry::Entry> &ArtworkRegistry::families()
{
    static std::vector<Entry> entries;
    return entries;
}

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    // With no arguments, prints the registered family names and exits with 2.
    if (args.isEmpty()) {
        err << "usage: ordo-artwork <output directory> [family ...]\nfamilies:";
        for (const auto &family : ArtworkRegistry::families())
            err << ' ' << family.name;
        err << '\n';
        return 2;
    }
    const QDir dir(args.first());
    // mkpath(".") creates the output directory and any missing parents.
    if (!dir.mkpath(QStringLiteral("."))) {
        err << "cannot create " << args.first() << '\n';
        return 1;
    }
    const QStringList wanted = args.mid(1);
    int failures = 0;
    for (const auto &family : ArtworkRegistry::families()) {
        // With no family names given, every family is drawn; a name matching no family is silently
        // skipped.
        if (!wanted.isEmpty() && !wanted.contains(QString::fromLatin1(family.name)))
            continue;
        for (const ArtworkPicture &picture : family.draw()) {
            const QString path = dir.filePath(picture.fileName);
            if (picture.image.save(path, "PNG")) {
                out << path << ' ' << picture.image.width() << 'x' << picture.image.height()
                    << '\n';
            } else {
                err << "cannot write " << path << '\n';
                ++failures;
            }
        }
    }
    // A failed save does not stop the others; any failure makes the exit code 1.
    return failures ? 1 : 0;
}
