#include "platform/c_numbers.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {
namespace {

// Only what the system's own msvcrt.dll has had since Windows XP: its
// locale-taking conversions came with Vista. A GUI process starts in the "C"
// locale, so strtod reads '.' as it is; should anything have set a locale
// with another decimal point, the number is read from a copy in which that
// point and '.' trade places (same length, so the end maps back as it is).
bool numberChar(char c, char point)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '+' || c == '-'
           || c == '.' || c == point;
}

}  // namespace

double strtodC(const char* text, char** end)
{
    const char point = *std::localeconv()->decimal_point;
    if (point == '.' || point == '\0')
        return std::strtod(text, end);
    std::size_t length = std::strspn(text, " \t\n\v\f\r");
    while (numberChar(text[length], point))
        ++length;
    std::string copy(text, length);
    for (char& c : copy) {
        if (c == '.')
            c = point;
        else if (c == point)
            c = '.';
    }
    char* copyEnd = nullptr;
    const double value = std::strtod(copy.c_str(), &copyEnd);
    if (end)
        *end = const_cast<char*>(text) + (copyEnd - copy.c_str());
    return value;
}

// Whole numbers have no locale-dependent characters.
long strtolC(const char* text, char** end, int base)
{
    return std::strtol(text, end, base);
}

}  // namespace platform
