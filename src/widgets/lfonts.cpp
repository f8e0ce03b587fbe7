#include "lfonts.h"

#include <QFont>
#include <QStringList>

void LFonts::installSubstitutions()
{
    // The menu family falls to a sans of about its widths (fonts-liberation;
    // DejaVu Sans runs wider and clips the forms' captions), and the box
    // family to its metric twin, so texts keep the widths the forms were laid
    // out for.
    QFont::insertSubstitutions(
        QLatin1String(menuFamily),
        { QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans") });
    QFont::insertSubstitutions(
        QLatin1String(boxFamily),
        { QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans") });
}
