#include "platform/resources.h"

#include <windows.h>

#include <cstring>
#include <list>

namespace platform {
namespace {

// The standard kinds by their numeric type; custom types ("TEXTFILE", "PNG")
// by their text.
LPCSTR nativeType(const char* type)
{
    struct Kind {
        const char* name;
        LPCSTR native;
    };
    static const Kind kinds[] = {
        {kBitmap, MAKEINTRESOURCEA(2)},
        {kIcon, MAKEINTRESOURCEA(3)},
        {kGroupIcon, MAKEINTRESOURCEA(14)},
        {kManifest, MAKEINTRESOURCEA(24)},
    };
    for (const Kind& k : kinds) {
        if (std::strcmp(k.name, type) == 0)
            return k.native;
    }
    return type;
}

BOOL CALLBACK keepLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR out)
{
    *reinterpret_cast<int*>(out) = language;
    return FALSE;  // each id exists in one language
}

struct Found {
    std::string type;
    ResourceEntry entry;
};

// Entries handed out so far; a list keeps their addresses.
std::list<Found>& found()
{
    static std::list<Found> entries;
    return entries;
}

}  // namespace

const ResourceEntry* findShippedResource(const char* type, int id)
{
    for (const Found& f : found()) {
        if (f.entry.id == id && f.type == type)
            return &f.entry;
    }
    // Resources of the executable's own module; locked resources stay
    // mapped for the life of the process.
    HRSRC info = FindResourceA(nullptr, MAKEINTRESOURCEA(id), nativeType(type));
    if (!info)
        return nullptr;
    HGLOBAL loaded = LoadResource(nullptr, info);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data)
        return nullptr;
    int language = 0;
    EnumResourceLanguagesA(nullptr, nativeType(type), MAKEINTRESOURCEA(id), keepLanguage,
                           reinterpret_cast<LONG_PTR>(&language));
    Found& f = found().emplace_back();
    f.type = type;
    f.entry = ResourceEntry{f.type.c_str(), id, language, static_cast<const unsigned char*>(data),
                            static_cast<std::size_t>(SizeofResource(nullptr, info))};
    return &f.entry;
}

}  // namespace platform
