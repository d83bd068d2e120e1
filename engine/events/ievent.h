#pragma once

namespace Vessin {

// Base of every event sent through an event manager; events are plain structures derived from it.
class IEvent {
public:
    virtual ~IEvent() = default;
};

} // namespace Vessin
