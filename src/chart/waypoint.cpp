/*
 * Converts between QString and the fixed 28-byte Latin-1 name and comment fields of a waypoint
 * record.
 */
#include "waypoint.h"

#include <cstring>

QByteArray Waypoint::storedName(const QString &text)
{
    return text.toLatin1().left(textSize);
}

QString Waypoint::textField(const char (&field)[textSize])
{
    // A field that fills all 28 bytes has no terminating NUL.
    const char *end = static_cast<const char *>(std::memchr(field, 0, textSize));
    return QString::fromLatin1(field, end ? int(end - field) : textSize);
}

// The field is zero-filled first, so a text shorter than 28 bytes ends in NULs.
void Waypoint::setTextField(char (&field)[textSize], const QString &text)
{
    const QByteArray bytes = storedName(text);
    std::memset(field, 0, textSize);
    std::memcpy(field, bytes.constData(), size_t(bytes.size()));
}
