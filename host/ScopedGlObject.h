// An owner of a GL object the host side makes on its own context (a test's, a tool's, a
// benchmark's), which stays current for the object's whole life: so, unlike the plug-in's owners, it
// deletes the object when it goes out of scope, on every way out (an early return, a failed
// assertion, an exception). The owner inside is the one every GL object in the tree has
// (ffgl/FFGLObjects.h); move-only like it.
#pragma once

#include "ffgl/FFGLObjects.h"

#include <utility>

namespace lumivale::host
{
template <typename Owner> class ScopedGlObject
{
public:
    ScopedGlObject() = default;
    explicit ScopedGlObject(Owner owner) noexcept : owner(std::move(owner)) {}
    ~ScopedGlObject() { owner.Delete(); }
    ScopedGlObject(ScopedGlObject&&) noexcept = default;
    ScopedGlObject& operator=(ScopedGlObject&&) noexcept = default; // deletes what it held first
    ScopedGlObject(const ScopedGlObject&) = delete;
    ScopedGlObject& operator=(const ScopedGlObject&) = delete;

    static ScopedGlObject Create() { return ScopedGlObject(Owner::Create()); }

    GLuint Name() const { return owner.Name(); }
    explicit operator bool() const { return static_cast<bool>(owner); }
    // Deletes the object now (the context must be current). Idempotent.
    void Delete() noexcept { owner.Delete(); }

private:
    Owner owner;
};
} // namespace lumivale::host
