#pragma once
#include "editor/edittarget.h"
#include "editor/icommand.h"
#include "physics/massdata.h"
#include "scripting/waypoint.h"

#include <glm/vec3.hpp>

#include <string>
#include <utility>
#include <vector>

namespace Vessin {

// Whether an edit left a value as it was. Floats compare exactly (a NaN never equals, 0.0 equals
// -0.0), strings by length and bytes, lists element by element.
template <class T> bool SameValue(const T& a, const T& b)
{
    return a == b;
}

inline bool SameValue(const Physics::MassData& a, const Physics::MassData& b)
{
    return a.mass == b.mass && a.inertia == b.inertia && a.inv_mass == b.inv_mass &&
           a.inv_inertia == b.inv_inertia;
}

inline bool SameValue(const Waypoint& a, const Waypoint& b)
{
    return a.name == b.name && a.pos.x == b.pos.x && a.pos.y == b.pos.y && a.pos.z == b.pos.z;
}

template <class E> bool SameValue(const std::vector<E>& a, const std::vector<E>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!SameValue(a[i], b[i]))
            return false;
    return true;
}

// A change of one value in place: a field of a live object or of one of its components (named so
// that it survives the object being rebuilt, see EditTarget), or a value outside the scene. Execute
// and Undo are the same swap: the stored value goes in, the target's comes out. A target that is
// gone is reported and the run changes nothing.
template <class T> class CMD_EditData : public ICommand {
public:
    CMD_EditData(T* target, T storedValue) : mTarget(target), mStoredValue(std::move(storedValue))
    {
    }

    void Execute() override { Swap(); }
    void Undo() override { Swap(); }
    bool NameObjects(std::vector<ObjectHandles::Handle>& objects) const override
    {
        return mTarget.NameObject(objects);
    }
    bool IsUnchanged() const override
    {
        const T* target = Target();
        return !target || SameValue(*target, mStoredValue);
    }

    EditTarget mTarget;
    T mStoredValue;

private:
    T* Target() const { return static_cast<T*>(mTarget.Find()); }

    void Swap()
    {
        T* target = Target();
        if (!target) {
            if (mTarget.InScene())
                Missed();
            return;
        }
        using std::swap;
        swap(*target, mStoredValue);
    }
};

} // namespace Vessin
