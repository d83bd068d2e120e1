#pragma once

// A reference-counted resource; the count starts at 1 and Release never deletes the object.
class IResource {
public:
    virtual ~IResource() = default;
    virtual int AddRef() { return ++mRefCount; }
    virtual int Release() { return --mRefCount; }

    // Milliseconds spent loading; 0 until loaded.
    float mLoadTime = 0.0f;
    int mRefCount = 1;
};
