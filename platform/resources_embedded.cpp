/*
 * Finds a shipped resource by scanning the generated table for the first entry with an equal id
 * and equal type text, or returns null.
 */
#include "platform/resources.h"

#include <cstring>

namespace platform {

const ResourceEntry* findShippedResource(const char* type, int id)
{
    for (std::size_t i = 0; i < kShippedResourceCount; ++i) {
        const ResourceEntry& e = kShippedResources[i];
        if (e.id == id && std::strcmp(e.type, type) == 0)
            return &e;
    }
    return nullptr;
}

}  // namespace platform
