/*
 * Checks NMEA sentences and converts their comma-separated fields into the message structures.
 * checkSentence limits the text to one sentence's length and verifies the XOR checksum and the
 * line ending. parseSentence then walks the fields once, takes one variadic output pointer per
 * format letter and hands each field to a local converter. Converters stop at the first non-field
 * character, so a comma, "*" or line end closes a field without copying it. The arguments must
 * match the format letters in number and type, because va_arg cannot check them.
 */
#include "nmeaparser.h"

#include <climits>
#include <cstdarg>
#include <cstring>

namespace {
bool isPrintable(char c)
{
    return c >= 0x20 && c <= 0x7E;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLineEnd(const char *s)
{
    // Only "\n" or "\r\n" followed by the NUL passes, so any text after the checksum rejects the
    // sentence.
    return (s[0] == '\n' && s[1] == 0) || (s[0] == '\r' && s[1] == '\n' && s[2] == 0);
}

// Leading spaces, one optional sign, digits with at most one point. Fraction
// digits that would overflow are dropped; an overflow before the point or a
// sign or point without digits fails. No digits at all: value 0, scale 0.
bool parseFloat(const char *field, NmeaMessages::minmea_float &out)
{
    const char *p = field;
    while (*p == ' ')
        ++p;
    int sign = 1;
    bool signSeen = false;
    if (*p == '+' || *p == '-') {
        sign = *p == '-' ? -1 : 1;
        signSeen = true;
        ++p;
    }
    // Kept in 64 bits so the comparison with INT32_MAX sees an overflow before it is stored;
    // "4916.45" ends with value 491645 and scale 100.
    int64_t value = 0;
    int64_t scale = 1;
    bool pointSeen = false;
    bool digitSeen = false;
    bool dropping = false;
    for (; NmeaParser::isField(*p); ++p) {
        if (*p == '.') {
            if (pointSeen)
                return false;
            pointSeen = true;
            continue;
        }
        if (!isDigit(*p))
            return false;
        digitSeen = true;
        if (dropping)
            continue;
        const int64_t next = value * 10 + (*p - '0');
        if (!pointSeen) {
            if (next > INT32_MAX)
                return false;
            value = next;
        } else if (next > INT32_MAX || scale * 10 > INT32_MAX) {
            dropping = true;
        } else {
            value = next;
            scale *= 10;
        }
    }
    // An empty field gives the no-value float, scale 0, which the converters in Nmea treat as
    // absent.
    if (!digitSeen) {
        if (signSeen || pointSeen)
            return false;
        out = {};
        return true;
    }
    // The sign is applied last; value is at most INT32_MAX here, so the negation fits.
    out.value = int32_t(sign * value);
    out.scale = int32_t(scale);
    return true;
}

bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Decimal, as strtol reads it: leading white space, one optional sign; the
// field must end after the digits and the value fit an int.
bool parseInt(const char *field, int &out)
{
    // An empty field reads as 0 and passes.
    out = 0;
    if (!NmeaParser::isField(*field))
        return true;
    const char *p = field;
    while (isSpace(*p))
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    int64_t value = 0;
    const char *digits = p;
    for (; isDigit(*p); ++p) {
        value = value * 10 + (*p - '0');
        // The bound INT_MAX + 1 lets "-2147483648" through; the same magnitude without a minus
        // fails after the sign is applied.
        if (value > int64_t(INT_MAX) + 1)
            return false;
    }
    // Resetting p makes a bare sign or white space without digits fail at the check below, like
    // anything left after the digits.
    if (p == digits)
        p = field; // no number: nothing was read
    if (NmeaParser::isField(*p))
        return false;
    value = negative ? -value : value;
    if (value > INT_MAX)
        return false;
    out = int(value);
    return true;
}

bool parseDate(const char *field, NmeaMessages::Date &out)
{
    // Reset to the all -1 "no value" first, so an empty field or a failure leaves no stale date.
    out = {};
    if (!NmeaParser::isField(*field))
        return true;
    // The loop stops at the first non-digit, so it never reads past the NUL; day, month and year
    // are taken as sent, with no range check here.
    for (int i = 0; i < 6; ++i) {
        if (!isDigit(field[i]))
            return false;
    }
    out.day = (field[0] - '0') * 10 + (field[1] - '0');
    out.month = (field[2] - '0') * 10 + (field[3] - '0');
    out.year = (field[4] - '0') * 10 + (field[5] - '0');
    return true;
}

bool parseTime(const char *field, NmeaMessages::Time &out)
{
    out = {};
    if (!NmeaParser::isField(*field))
        return true;
    for (int i = 0; i < 6; ++i) {
        if (!isDigit(field[i]))
            return false;
    }
    out.hours = (field[0] - '0') * 10 + (field[1] - '0');
    out.minutes = (field[2] - '0') * 10 + (field[3] - '0');
    out.seconds = (field[4] - '0') * 10 + (field[5] - '0');
    out.microseconds = 0;
    // Fraction digits fill from tenths down: "123519.5" gives 500000 microseconds; digits after
    // the sixth are ignored because scale reaches 0.
    if (field[6] == '.') {
        int scale = 100000;
        for (const char *p = field + 7; isDigit(*p) && scale > 0; ++p, scale /= 10)
            out.microseconds += (*p - '0') * scale;
    }
    return true;
}
} // namespace

int NmeaParser::hex2int(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

uint8_t NmeaParser::checkChecksum(const char *s)
{
    // The "$" is not summed; the sum ends at "*", the NUL or the first non-printable character,
    // such as the line end.
    if (*s == '$')
        ++s;
    uint8_t checksum = 0;
    for (; *s && *s != '*' && isPrintable(*s); ++s)
        checksum ^= uint8_t(*s);
    return checksum;
}

bool NmeaParser::checkSentence(const char *s, bool strict)
{
    // Longer texts are not sentences; never read beyond what a line holds.
    if (*s != '$' || strnlen(s, maxSentenceLength + 1) > maxSentenceLength)
        return false;
    const char *p = s + 1;
    uint8_t checksum = 0;
    // The NUL is not printable, so the sum stops within the length checked above.
    for (; *p != '*' && isPrintable(*p); ++p)
        checksum ^= uint8_t(*p);
    if (*p == '*') {
        const int high = hex2int(p[1]);
        // The second digit is read only when the first was hex, so a NUL in p[1] is never stepped
        // over; "*4A" passes only for a sum of 0x4A.
        const int low = high < 0 ? -1 : hex2int(p[2]);
        if (low < 0 || ((high << 4) | low) != checksum)
            return false;
        return isLineEnd(p + 3);
    }
    // Without "*" a strict check always fails; otherwise the text must end right at the line end.
    return !strict && isLineEnd(p);
}

bool NmeaParser::parseSentence(const char *s, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    bool ok = true;
    bool optional = false;
    const char *field = s;
    for (; ok && *format; ++format) {
        const char letter = *format;
        if (letter == ';') {
            // Once set, optional stays on for every later letter.
            optional = true;
            continue;
        }
        if (!field && !optional) {
            ok = false;
            break;
        }
        // A missing optional field reads as an empty one.
        const char *text = field ? field : "";
        switch (letter) {
        case 't': {
            char *out = va_arg(args, char *);
            // Requires a real field of exactly five field characters after "$": "$GPRMC" gives
            // "GPRMC".
            ok = field && text[0] == '$';
            for (int i = 1; ok && i <= 5; ++i)
                ok = isField(text[i]);
            ok = ok && !isField(text[6]);
            if (ok) {
                std::memcpy(out, text + 1, 5);
                out[5] = 0;
            }
            break;
        }
        case 'c':
            *va_arg(args, char *) = isField(text[0]) ? text[0] : 0;
            break;
        case 'd': {
            int &out = *va_arg(args, int *);
            out = 0;
            // An empty direction gives 0; any other letter fails the parse.
            if (text[0] == 'N' || text[0] == 'E')
                out = 1;
            else if (text[0] == 'S' || text[0] == 'W')
                out = -1;
            else if (isField(text[0]))
                ok = false;
            break;
        }
        case 'f':
            ok = parseFloat(text, *va_arg(args, minmea_float *));
            break;
        case 'i':
            ok = parseInt(text, *va_arg(args, int *));
            break;
        case 's': {
            char *out = va_arg(args, char *);
            unsigned n = 0;
            // The copy is bounded, so the output must hold maxSentenceLength + 1 characters.
            while (n < maxSentenceLength && isField(text[n])) {
                out[n] = text[n];
                ++n;
            }
            out[n] = 0;
            break;
        }
        case 'D':
            ok = parseDate(text, *va_arg(args, Date *));
            break;
        case 'T':
            ok = parseTime(text, *va_arg(args, Time *));
            break;
        case '_':
            break;
        default:
            // An unknown letter fails the whole parse.
            ok = false;
            break;
        }
        if (field) {
            while (isField(*field))
                ++field;
            // After the last field, which ends at "*" or the line end, field becomes null and
            // later letters see a missing field.
            field = *field == ',' ? field + 1 : nullptr;
        }
    }
    va_end(args);
    return ok;
}
