#pragma once

namespace Vessin {

// What an inspector window shows: a strategy draws its panel inside the window.
class IDisplayStrategy {
public:
    virtual ~IDisplayStrategy() = default;
    virtual void Display() = 0;
    // Shows nothing until something is chosen again.
    virtual void Reset() = 0;
};

} // namespace Vessin
