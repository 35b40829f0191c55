#include "platform/c_numbers.h"

#include <locale.h>

#include <cstdlib>

namespace platform {
namespace {

// Null only when the system cannot make the locale; then the process's own
// locale is used.
locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

}  // namespace

double strtodC(const char* text, char** end)
{
    const locale_t locale = cLocale();
    return locale ? strtod_l(text, end, locale) : std::strtod(text, end);
}

long strtolC(const char* text, char** end, int base)
{
    const locale_t locale = cLocale();
    return locale ? strtol_l(text, end, base, locale) : std::strtol(text, end, base);
}

}  // namespace platform
