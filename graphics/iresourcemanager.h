#pragma once
#include "graphics/iresource.h"

#include <string>

// A cache of resources by key.
class IResourceManager {
public:
    virtual ~IResourceManager() = default;
    virtual IResource* Load(const std::string& key, const std::string& path) = 0;
};
