#pragma once

// The menus and boxes name the families "Ubuntu" and "Arial". Wherever those
// are not installed, Qt would pick any font it finds; these substitutions
// send them to free fonts of the same kind, so every unit looks the same.
class LFonts
{
public:
    static constexpr char menuFamily[] = "Ubuntu";
    static constexpr char boxFamily[] = "Arial";

    // Idempotent; needs the application object.
    static void installSubstitutions();
};
