// Move-only owners of single GL object names: one owner per object, so whatever holds the owners
// deletes everything by deleting them, without a list of names kept by hand.
//
// Delete() deletes the object and sets the name to 0; it is idempotent and needs the context the
// object was made on to be current. Assigning another owner over one deletes what it held first.
// The destructor makes NO GL call: the host's context need not be current when a plug-in instance
// is destroyed. An owner that dies still holding a name has leaked it: builds with
// FFGLEX_CHECK_OWNERS (tests and debug builds) abort there, naming the kind and the name.
//
// CommitOrDelete is the one pattern for building several objects all or nothing.
#pragma once

#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace ffglex
{
namespace detail
{
[[noreturn]] inline void OwnerDiedHoldingName(const char* kind, GLuint name)
{
    std::fprintf(stderr, "ffglex: a GL %s owner died still holding name %u (never deleted)\n", kind, name);
    std::abort();
}
} // namespace detail

template <typename Kind> class GLObject
{
public:
    GLObject() = default; // holds nothing, needs no context
    explicit GLObject(GLuint name) noexcept : name(name) {}
    ~GLObject()
    {
#ifdef FFGLEX_CHECK_OWNERS
        if (name != 0)
            detail::OwnerDiedHoldingName(Kind::kName, name);
#endif
    }
    GLObject(GLObject&& other) noexcept : name(std::exchange(other.name, 0)) {}
    GLObject& operator=(GLObject&& other) noexcept
    {
        if (this != &other)
        {
            Delete();
            name = std::exchange(other.name, 0);
        }
        return *this;
    }
    GLObject(const GLObject&) = delete;
    GLObject& operator=(const GLObject&) = delete;

    // Makes a new object of this kind; an owner of name 0 if the GL gave none.
    static GLObject Create()
    {
        return GLObject(Kind::Create());
    }

    void Delete() noexcept
    {
        if (name != 0)
            Kind::Delete(name);
        name = 0;
    }
    GLuint Name() const
    {
        return name;
    }
    explicit operator bool() const
    {
        return name != 0;
    }

private:
    GLuint name = 0;
};

// Building several objects all or nothing: made with the undo that deletes whatever was built so
// far, which runs on every way out of the scope (a failure's return, an exception) unless Commit()
// was called once everything is in place. Runs with the context current, like the building itself.
template <typename Undo> class CommitOrDelete
{
public:
    explicit CommitOrDelete(Undo undo) : undo(std::move(undo)) {}
    ~CommitOrDelete()
    {
        if (!committed)
            undo();
    }
    CommitOrDelete(const CommitOrDelete&) = delete;
    CommitOrDelete& operator=(const CommitOrDelete&) = delete;

    void Commit() { committed = true; }

private:
    Undo undo;
    bool committed = false;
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
    static constexpr const char* kName = "program";
    static GLuint Create() { return glCreateProgram(); }
    static void Delete(GLuint name) { glDeleteProgram(name); }
};
struct VertexShader
{
    static constexpr const char* kName = "vertex shader";
    static GLuint Create() { return glCreateShader(GL_VERTEX_SHADER); }
    static void Delete(GLuint name) { glDeleteShader(name); }
};
struct FragmentShader
{
    static constexpr const char* kName = "fragment shader";
    static GLuint Create() { return glCreateShader(GL_FRAGMENT_SHADER); }
    static void Delete(GLuint name) { glDeleteShader(name); }
};
struct VertexArray
{
    static constexpr const char* kName = "vertex array";
    static GLuint Create() { return GenerateOne(glGenVertexArrays); }
    static void Delete(GLuint name) { glDeleteVertexArrays(1, &name); }
};
struct Buffer
{
    static constexpr const char* kName = "buffer";
    static GLuint Create() { return GenerateOne(glGenBuffers); }
    static void Delete(GLuint name) { glDeleteBuffers(1, &name); }
};
struct Framebuffer
{
    static constexpr const char* kName = "framebuffer";
    static GLuint Create() { return GenerateOne(glGenFramebuffers); }
    static void Delete(GLuint name) { glDeleteFramebuffers(1, &name); }
};
struct Texture
{
    static constexpr const char* kName = "texture";
    static GLuint Create() { return GenerateOne(glGenTextures); }
    static void Delete(GLuint name) { glDeleteTextures(1, &name); }
};
struct Renderbuffer
{
    static constexpr const char* kName = "renderbuffer";
    static GLuint Create() { return GenerateOne(glGenRenderbuffers); }
    static void Delete(GLuint name) { glDeleteRenderbuffers(1, &name); }
};
struct Sampler
{
    static constexpr const char* kName = "sampler";
    static GLuint Create() { return GenerateOne(glGenSamplers); }
    static void Delete(GLuint name) { glDeleteSamplers(1, &name); }
};
struct Query
{
    static constexpr const char* kName = "query";
    static GLuint Create() { return GenerateOne(glGenQueries); }
    static void Delete(GLuint name) { glDeleteQueries(1, &name); }
};
struct ProgramPipeline
{
    static constexpr const char* kName = "program pipeline";
    static GLuint Create() { return GenerateOne(glGenProgramPipelines); }
    static void Delete(GLuint name) { glDeleteProgramPipelines(1, &name); }
};
} // namespace objectkinds

using GLProgram = GLObject<objectkinds::Program>;
using GLVertexShader = GLObject<objectkinds::VertexShader>;
using GLFragmentShader = GLObject<objectkinds::FragmentShader>;
using GLVertexArray = GLObject<objectkinds::VertexArray>;
using GLBuffer = GLObject<objectkinds::Buffer>;
using GLFramebuffer = GLObject<objectkinds::Framebuffer>;
using GLTexture = GLObject<objectkinds::Texture>;
// Kinds the plug-in does not make, for the host side's own objects (a test's hostile host).
using GLRenderbuffer = GLObject<objectkinds::Renderbuffer>;
using GLSampler = GLObject<objectkinds::Sampler>;
using GLProgramPipeline = GLObject<objectkinds::ProgramPipeline>;
using GLQuery = GLObject<objectkinds::Query>;
} // namespace ffglex
