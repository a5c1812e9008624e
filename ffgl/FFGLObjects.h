// Move-only owners of single GL object names: one owner per object, so whatever holds the owners
// releases everything by releasing (or resetting) them, without a list of names kept by hand.
//
// Release() deletes the object and sets the name to 0; it is idempotent and needs the context the
// object was made on to be current. Assigning another owner over one releases what it held first,
// so `objects = {}` is a release too. The destructor makes NO GL call: the host's context need not
// be current when a plug-in instance is destroyed. An owner still holding a name then simply
// forgets it (the host has released the context, or will).
#pragma once

#include <GL/glew.h>

#include <utility>

namespace ffglex
{
template <typename Kind> class GLObject
{
public:
    GLObject() = default; // holds nothing, needs no context
    explicit GLObject(GLuint name) noexcept : name(name) {}
    ~GLObject() = default;
    GLObject(GLObject&& other) noexcept : name(std::exchange(other.name, 0)) {}
    GLObject& operator=(GLObject&& other) noexcept
    {
        if (this != &other)
        {
            Release();
            name = std::exchange(other.name, 0);
        }
        return *this;
    }
    GLObject(const GLObject&) = delete;
    GLObject& operator=(const GLObject&) = delete;

    // Makes a new object of this kind; an owner of name 0 if the GL gave none.
    static GLObject Create() { return GLObject(Kind::Create()); }

    void Release() noexcept
    {
        if (name != 0)
            Kind::Delete(name);
        name = 0;
    }
    GLuint Name() const { return name; }
    explicit operator bool() const { return name != 0; }

private:
    GLuint name = 0;
};

namespace objectkinds
{
// The glGen*/glDelete* families make and delete names in arrays; these objects come one at a time.
template <typename Generate> GLuint GenerateOne(Generate generate)
{
    GLuint name = 0;
    generate(1, &name);
    return name;
}

struct Program
{
    static GLuint Create() { return glCreateProgram(); }
    static void Delete(GLuint name) { glDeleteProgram(name); }
};
struct VertexShader
{
    static GLuint Create() { return glCreateShader(GL_VERTEX_SHADER); }
    static void Delete(GLuint name) { glDeleteShader(name); }
};
struct FragmentShader
{
    static GLuint Create() { return glCreateShader(GL_FRAGMENT_SHADER); }
    static void Delete(GLuint name) { glDeleteShader(name); }
};
struct VertexArray
{
    static GLuint Create() { return GenerateOne(glGenVertexArrays); }
    static void Delete(GLuint name) { glDeleteVertexArrays(1, &name); }
};
struct Buffer
{
    static GLuint Create() { return GenerateOne(glGenBuffers); }
    static void Delete(GLuint name) { glDeleteBuffers(1, &name); }
};
struct Framebuffer
{
    static GLuint Create() { return GenerateOne(glGenFramebuffers); }
    static void Delete(GLuint name) { glDeleteFramebuffers(1, &name); }
};
struct Texture
{
    static GLuint Create() { return GenerateOne(glGenTextures); }
    static void Delete(GLuint name) { glDeleteTextures(1, &name); }
};
} // namespace objectkinds

using GLProgram = GLObject<objectkinds::Program>;
using GLVertexShader = GLObject<objectkinds::VertexShader>;
using GLFragmentShader = GLObject<objectkinds::FragmentShader>;
using GLVertexArray = GLObject<objectkinds::VertexArray>;
using GLBuffer = GLObject<objectkinds::Buffer>;
using GLFramebuffer = GLObject<objectkinds::Framebuffer>;
using GLTexture = GLObject<objectkinds::Texture>;
} // namespace ffglex
