#include "platform/c_numbers.h"

#include <locale.h>
#include <stdlib.h>

namespace platform {
namespace {

// Null only when the run time cannot make the locale; then the process's own
// locale is used.
_locale_t cLocale()
{
    static const _locale_t locale = _create_locale(LC_ALL, "C");
    return locale;
}

}  // namespace

double strtodC(const char* text, char** end)
{
    const _locale_t locale = cLocale();
    return locale ? _strtod_l(text, end, locale) : strtod(text, end);
}

long strtolC(const char* text, char** end, int base)
{
    const _locale_t locale = cLocale();
    return locale ? _strtol_l(text, end, base, locale) : strtol(text, end, base);
}

}  // namespace platform
