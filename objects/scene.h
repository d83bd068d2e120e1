#pragma once
#include <string>

namespace Vessin {

// One world of game objects.
class Scene {
public:
    explicit Scene(std::string name);

    const std::string& GetName() const { return mName; }

private:
    std::string mName;
};

} // namespace Vessin
