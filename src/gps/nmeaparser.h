#pragma once

#include "nmeamessages.h"

#include <cstdint>

// The sentence check and the field scanner. Everything here reads text from
// the receiver, so nothing reads past the sentence's NUL or writes beyond
// the output it was given.
class NmeaParser : public NmeaMessages
{
public:
    // "$", printable text, an optional "*" and two hex digits that match the
    // XOR of the text, then "\n" or "\r\n". Without "*" the sentence passes
    // only when not strict.
    static bool checkSentence(const char *s, bool strict);
    // XOR of the characters between "$" and "*" (or the end of the text).
    static uint8_t checkChecksum(const char *s);

    // Splits the sentence at commas and converts one field per format letter:
    //   t  "$" and five field characters -> char[6] (type without "$")
    //   c  char (0 when empty)         d  direction N/E 1, S/W -1 -> int
    //   f  minmea_float                 i  int (0 when empty)
    //   s  text -> char[maxSentenceLength + 1]
    //   D  DDMMYY -> Date               T  HHMMSS[.ffffff] -> Time
    //   _  ignored                      ;  the fields after it are optional
    // False when a field is malformed or a required field is missing.
    static bool parseSentence(const char *s, const char *format, ...);

    // A printable character other than "," and "*".
    static bool isField(char c) { return c >= 0x20 && c <= 0x7E && c != ',' && c != '*'; }
    // 0..15 for a hex digit, -1 otherwise.
    static int hex2int(char c);
};
