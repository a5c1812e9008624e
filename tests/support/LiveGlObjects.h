// Counts the GL objects that exist, kind by kind, by asking glIs* about every name in a range: what a
// leak of plug-in objects leaves behind shows up as a count above the baseline taken before.
#pragma once

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ostream>

namespace lumivale::test
{
struct LiveObjects
{
    size_t textures = 0, framebuffers = 0, renderbuffers = 0, programs = 0, shaders = 0, vertexArrays = 0,
           buffers = 0, samplers = 0;
    GLuint largestName = 0;
};

inline std::ostream& operator<<(std::ostream& out, const LiveObjects& live)
{
    return out << "textures " << live.textures << ", framebuffers " << live.framebuffers << ", renderbuffers "
               << live.renderbuffers << ", programs " << live.programs << ", shaders " << live.shaders
               << ", vertex arrays " << live.vertexArrays << ", buffers " << live.buffers << ", samplers "
               << live.samplers;
}

// Counts the objects that exist among the names 1..limit. glIs* answers true only for a name that
// has been bound (or created) and not deleted, which is what a leak leaves behind.
inline LiveObjects ScanNames(GLuint limit)
{
    LiveObjects live;
    for (GLuint name = 1; name <= limit; ++name)
    {
        const bool found[] = {glIsTexture(name) == GL_TRUE,      glIsFramebuffer(name) == GL_TRUE,
                              glIsRenderbuffer(name) == GL_TRUE, glIsProgram(name) == GL_TRUE,
                              glIsShader(name) == GL_TRUE,       glIsVertexArray(name) == GL_TRUE,
                              glIsBuffer(name) == GL_TRUE,       glIsSampler(name) == GL_TRUE};
        live.textures += found[0];
        live.framebuffers += found[1];
        live.renderbuffers += found[2];
        live.programs += found[3];
        live.shaders += found[4];
        live.vertexArrays += found[5];
        live.buffers += found[6];
        live.samplers += found[7];
        if (std::find(std::begin(found), std::end(found), true) != std::end(found))
            live.largestName = name;
    }
    return live;
}

// Scans at least up to largestSeen + 300, and further until 300 names past the last live one, so
// names handed out far up (drivers may not reuse freed names at once) are still seen.
inline LiveObjects CountLiveObjects(GLuint* largestSeen)
{
    constexpr GLuint kMargin = 300;
    GLuint limit = *largestSeen + kMargin;
    LiveObjects live = ScanNames(limit);
    while (live.largestName + kMargin > limit)
    {
        limit = live.largestName + kMargin;
        live = ScanNames(limit);
    }
    *largestSeen = std::max(*largestSeen, live.largestName);
    return live;
}

inline void ExpectSameCounts(const LiveObjects& before, const LiveObjects& after)
{
    EXPECT_EQ(after.textures, before.textures) << "textures";
    EXPECT_EQ(after.framebuffers, before.framebuffers) << "framebuffers";
    EXPECT_EQ(after.renderbuffers, before.renderbuffers) << "renderbuffers";
    EXPECT_EQ(after.programs, before.programs) << "programs";
    EXPECT_EQ(after.shaders, before.shaders) << "shaders";
    EXPECT_EQ(after.vertexArrays, before.vertexArrays) << "vertex arrays";
    EXPECT_EQ(after.buffers, before.buffers) << "buffers";
    EXPECT_EQ(after.samplers, before.samplers) << "samplers";
}
} // namespace lumivale::test
