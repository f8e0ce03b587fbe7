#include "lfonts.h"

#include <QFont>
#include <QStringList>

void LFonts::installSubstitutions()
{
    // A humanist sans of wide coverage for the menus (fonts-dejavu-core), and
    // the metric twin of the box family (fonts-liberation), so that texts
    // keep the widths the forms were laid out for.
    QFont::insertSubstitutions(
        QLatin1String(menuFamily),
        { QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans") });
    QFont::insertSubstitutions(
        QLatin1String(boxFamily),
        { QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans") });
}
