// Every piece of the host's GL state that the effect decides or must keep, as one constant table:
// how it is read and set, which part of FrameScope (FrameScope.h) owns it, what the effect does
// with it and why. FrameScope applies the rows it owns; the host-state tests capture, expect and
// reset every row; the state table of docs/robustness.md is this table written out, and a test
// holds the two together (frame_state_table_test).
//
// A row is one readable value (one capability, one binding on one unit or index). Rows that share
// name, part, decision and reason are one line of the documentation.
#pragma once

#include <GL/glew.h>

#include <cstddef>

namespace lumivale
{
// How a row is read (and, where the effect or a test sets it, set).
enum class StateAccess
{
    Capability,        // glIsEnabled(pname); glEnable / glDisable
    IndexedCapability, // glIsEnabledi(pname, index); glEnablei / glDisablei
    ClipDistances,     // GL_CLIP_DISTANCE0 + i for every i below GL_MAX_CLIP_DISTANCES
    PolygonMode,       // glGetIntegerv(GL_POLYGON_MODE); glPolygonMode(GL_FRONT_AND_BACK, value)
    SamplerBinding,    // GL_SAMPLER_BINDING with unit `index` active; glBindSampler(index, value)
    TextureBinding2D,  // GL_TEXTURE_BINDING_2D with unit `index` active; glBindTexture
    Integer,           // glGetIntegerv(pname); set by the call that pname names
    IndexedInteger4,   // glGetIntegeri_v / glGetFloati_v (pname, index): a box of four
    ColorMask,         // glGetBooleani_v(GL_COLOR_WRITEMASK, index); glColorMaski
    Boolean,           // glGetBooleanv(pname)
    Float4,            // glGetFloatv(pname): four floats
    Unread,            // not read back: described only
};

// The part of FrameScope that owns a row.
enum class StatePart
{
    FrameScope,        // the draw defaults, set when a frame starts
    Pass,              // one draw's program, textures and quad
    DetectionTarget,   // saved and restored around content detection
    UnpackBufferAside, // set aside while a texture is defined
    Creation,          // the creation of GL objects: initialisation and new detection textures
    Host,              // the host's: the effect leaves it alone
};

// What the effect does with a row, as the tests expect it after a frame.
enum class StateDecision
{
    SetToDefault,            // set to `value` (GL's default) every frame and left so
    OursThenValue,           // bound for a draw, `value` afterwards
    SavedAndRestored,        // saved, set for detection, put back
    SetAsideAndRestored,     // unbound for a moment, bound again
    ZeroWhenTexturesMade,    // `value` afterwards if the frame made textures on this (active) unit
    ChangedAtInitialisation, // `value` after initialisation; frames leave it alone
    Untouched,               // as the host had it
    NotDefended,             // the host's, and a host that sets it gets what it asked for
};

struct FrameStateRow
{
    const char* name; // as the documentation names it
    StateAccess access;
    GLenum pname; // the capability or the query
    GLuint index; // the unit, draw buffer or viewport index; 0 where there is none
    GLint value;  // what the effect leaves, for the decisions that leave a value
    StatePart part;
    StateDecision decision;
    const char* decisionText; // the documentation's words for the decision
    const char* reason;
};

// Reasons shared by several rows.
inline constexpr const char* kMultisampleReason =
    "on a multisampled host framebuffer they turn the mask's alpha into coverage, make it opaque, or drop "
    "samples (a mask of 0 drew nothing)";
inline constexpr const char* kSamplerReason =
    "a sampler overrides the texture's own filtering; a mipmap filter made the input and the bounds texture "
    "incomplete (empty or garbage)";
inline constexpr const char* kUnitsReason = "the input, the profiles and the bounds texture are read there";
inline constexpr const char* kQuadReason =
    "the pass binds the quad's vertex array for each draw (its two attributes are arrays) and vertex array 0 "
    "after it; array buffer and current vertex attributes are never touched";
inline constexpr const char* kBlendScissorReason =
    "a host's blend or scissor box would corrupt the measurement; the mask pass is blended and scissored the "
    "host's way. Other draw buffers' and viewports' switches untouched";
inline constexpr const char* kCreationDecision = "0 on the unit that is active when textures are made: at "
                                                 "initialisation whichever unit that is, in a frame "
                                                 "that makes the detection textures (a new input size with "
                                                 "Fit To Content on) before the pass resets units "
                                                 "0 and 1; other units never touched";
inline constexpr const char* kCreationReason = "a new texture is bound on the active unit to define it, "
                                               "before any state is saved, and 0 is bound after; "
                                               "the unit's earlier binding is not restored";
inline constexpr const char* kInitialisationDecision = "0 after initialisation; frames leave them";
inline constexpr const char* kInitialisationReason =
    "making the quad binds its own vertex array and buffer to fill them; the host's are not restored";
inline constexpr const char* kHostBlendReason = "only act in the mask pass, the host's way";
inline constexpr const char* kDepthReason = "act only through the depth test, which is off for our draws; "
                                            "depth clamp clips nothing of a quad at depth 0";
inline constexpr const char* kSwitchedOffReason = "act only through culling and the logic op, which are off";
inline constexpr const char* kOtherIndicesReason =
    "our draws use viewport 0 and draw buffer 0 only, so only index 0 is saved, set and restored; a host's "
    "viewport array and per-draw-buffer switches are never flattened";

// clang-format off
inline constexpr FrameStateRow kFrameStateRows[] = {
    // ---- FrameScope: set to GL's default at the start of every frame, in this order --------------
    {"Face culling (`GL_CULL_FACE`)", StateAccess::Capability, GL_CULL_FACE, 0, GL_FALSE,
     StatePart::FrameScope, StateDecision::SetToDefault, "default: off",
     "either winding culled drew nothing; front face and cull face mode then do not matter and stay the host's"},
    {"Polygon mode", StateAccess::PolygonMode, GL_POLYGON_MODE, 0, GL_FILL,
     StatePart::FrameScope, StateDecision::SetToDefault, "default: `GL_FILL`",
     "lines or points drew the outline of two triangles"},
    {"Rasterizer discard", StateAccess::Capability, GL_RASTERIZER_DISCARD, 0, GL_FALSE,
     StatePart::FrameScope, StateDecision::SetToDefault, "default: off", "discards every fragment"},
    {"Depth test", StateAccess::Capability, GL_DEPTH_TEST, 0, GL_FALSE,
     StatePart::FrameScope, StateDecision::SetToDefault, "default: off",
     "a failing test dropped the picture; a passing one wrote our quad's depth into the host's depth buffer. "
     "depth function, writes, range and polygon offset act only through it, and depth clamp clips nothing of "
     "a quad at depth 0, so they stay the host's"},
    {"Stencil test", StateAccess::Capability, GL_STENCIL_TEST, 0, GL_FALSE,
     StatePart::FrameScope, StateDecision::SetToDefault, "default: off",
     "a failing test dropped the picture; stencil function, operations and masks stay the host's"},
    {"Colour logic op", StateAccess::Capability, GL_COLOR_LOGIC_OP, 0, GL_FALSE,
     StatePart::FrameScope, StateDecision::SetToDefault, "default: off",
     "replaces blending with a bit operation (XOR, CLEAR, ...) on our output and on the detection targets"},
    {"Clip distances 0..`GL_MAX_CLIP_DISTANCES`-1", StateAccess::ClipDistances, GL_CLIP_DISTANCE0, 0, GL_FALSE,
     StatePart::FrameScope, StateDecision::SetToDefault, "default: off",
     "the vertex stage writes none, so an enabled one clips with undefined values"},
    {"`GL_SAMPLE_ALPHA_TO_COVERAGE`", StateAccess::Capability, GL_SAMPLE_ALPHA_TO_COVERAGE, 0, GL_FALSE,
     StatePart::FrameScope, StateDecision::SetToDefault, "default: off", kMultisampleReason},
    {"`GL_SAMPLE_ALPHA_TO_ONE`", StateAccess::Capability, GL_SAMPLE_ALPHA_TO_ONE, 0, GL_FALSE,
     StatePart::FrameScope, StateDecision::SetToDefault, "default: off", kMultisampleReason},
    {"`GL_SAMPLE_COVERAGE`", StateAccess::Capability, GL_SAMPLE_COVERAGE, 0, GL_FALSE,
     StatePart::FrameScope, StateDecision::SetToDefault, "default: off", kMultisampleReason},
    {"`GL_SAMPLE_MASK`", StateAccess::Capability, GL_SAMPLE_MASK, 0, GL_FALSE,
     StatePart::FrameScope, StateDecision::SetToDefault, "default: off", kMultisampleReason},
    {"Sampler objects on units 0 and 1", StateAccess::SamplerBinding, GL_SAMPLER_BINDING, 0, 0,
     StatePart::FrameScope, StateDecision::SetToDefault, "default: sampler 0", kSamplerReason},
    {"Sampler objects on units 0 and 1", StateAccess::SamplerBinding, GL_SAMPLER_BINDING, 1, 0,
     StatePart::FrameScope, StateDecision::SetToDefault, "default: sampler 0", kSamplerReason},

    // ---- FrameScope::Pass: ours for the draw, reset when the pass ends --------------------------
    {"Current program", StateAccess::Integer, GL_CURRENT_PROGRAM, 0, 0,
     StatePart::Pass, StateDecision::OursThenValue, "ours for the draw; 0 afterwards",
     "each pass draws with its own program"},
    {"2D textures of units 0 and 1", StateAccess::TextureBinding2D, GL_TEXTURE_BINDING_2D, 0, 0,
     StatePart::Pass, StateDecision::OursThenValue, "ours for the draw; 0 afterwards", kUnitsReason},
    {"2D textures of units 0 and 1", StateAccess::TextureBinding2D, GL_TEXTURE_BINDING_2D, 1, 0,
     StatePart::Pass, StateDecision::OursThenValue, "ours for the draw; 0 afterwards", kUnitsReason},
    {"Active texture unit", StateAccess::Integer, GL_ACTIVE_TEXTURE, 0, GL_TEXTURE0,
     StatePart::Pass, StateDecision::OursThenValue, "`GL_TEXTURE0` afterwards", "selected to bind each unit"},
    {"Vertex array (and the element buffer it holds)", StateAccess::Integer, GL_VERTEX_ARRAY_BINDING, 0, 0,
     StatePart::Pass, StateDecision::OursThenValue, "ours for the draw; vertex array 0 afterwards", kQuadReason},
    {"Vertex array (and the element buffer it holds)", StateAccess::Integer, GL_ELEMENT_ARRAY_BUFFER_BINDING, 0, 0,
     StatePart::Pass, StateDecision::OursThenValue, "ours for the draw; vertex array 0 afterwards", kQuadReason},

    // ---- FrameScope::DetectionTarget: saved, set and restored around content detection ----------
    {"Draw and read framebuffers", StateAccess::Integer, GL_DRAW_FRAMEBUFFER_BINDING, 0, 0,
     StatePart::DetectionTarget, StateDecision::SavedAndRestored, "saved, set, restored around detection",
     "the mask pass draws into the host's; detection into its own"},
    {"Draw and read framebuffers", StateAccess::Integer, GL_READ_FRAMEBUFFER_BINDING, 0, 0,
     StatePart::DetectionTarget, StateDecision::SavedAndRestored, "saved, set, restored around detection",
     "the mask pass draws into the host's; detection into its own"},
    {"Viewport (index 0)", StateAccess::IndexedInteger4, GL_VIEWPORT, 0, 0,
     StatePart::DetectionTarget, StateDecision::SavedAndRestored, "saved, set, restored around detection",
     "as above; the mask pass covers the host's viewport 0. Other viewports untouched"},
    {"Blending, scissor test (index 0)", StateAccess::IndexedCapability, GL_BLEND, 0, 0,
     StatePart::DetectionTarget, StateDecision::SavedAndRestored, "saved, off, restored around detection",
     kBlendScissorReason},
    {"Blending, scissor test (index 0)", StateAccess::IndexedCapability, GL_SCISSOR_TEST, 0, 0,
     StatePart::DetectionTarget, StateDecision::SavedAndRestored, "saved, off, restored around detection",
     kBlendScissorReason},
    {"Colour-write mask (draw buffer 0)", StateAccess::ColorMask, GL_COLOR_WRITEMASK, 0, 0,
     StatePart::DetectionTarget, StateDecision::SavedAndRestored,
     "saved, all channels on, restored around detection",
     "alpha off lost the rectangle's top edge, red off its left edge; in the mask pass the mask is the host's "
     "intent (masked channels keep what the host had)"},

    // ---- FrameScope::UnpackBufferAside ------------------------------------------------------------
    {"Pixel-unpack buffer", StateAccess::Integer, GL_PIXEL_UNPACK_BUFFER_BINDING, 0, 0,
     StatePart::UnpackBufferAside, StateDecision::SetAsideAndRestored,
     "unbound while a texture is defined, bound again",
     "textures are made without data, and with a buffer bound the null pointer is an offset into it"},

    // ---- FrameScope::Creation: what making GL objects leaves ------------------------------------
    {"2D texture of the active unit", StateAccess::TextureBinding2D, GL_TEXTURE_BINDING_2D,
     2, 0, StatePart::Creation, StateDecision::ZeroWhenTexturesMade, kCreationDecision, kCreationReason},
    {"2D texture of the active unit", StateAccess::TextureBinding2D, GL_TEXTURE_BINDING_2D,
     3, 0, StatePart::Creation, StateDecision::ZeroWhenTexturesMade, kCreationDecision, kCreationReason},
    // Read through the frame's rows of the same state: these say what initialisation leaves there.
    {"Vertex array (and its element buffer), array buffer", StateAccess::Unread, GL_VERTEX_ARRAY_BINDING, 0, 0,
     StatePart::Creation, StateDecision::ChangedAtInitialisation, kInitialisationDecision, kInitialisationReason},
    {"Vertex array (and its element buffer), array buffer", StateAccess::Unread, GL_ELEMENT_ARRAY_BUFFER_BINDING,
     0, 0, StatePart::Creation, StateDecision::ChangedAtInitialisation, kInitialisationDecision,
     kInitialisationReason},
    {"Vertex array (and its element buffer), array buffer", StateAccess::Unread, GL_ARRAY_BUFFER_BINDING, 0, 0,
     StatePart::Creation, StateDecision::ChangedAtInitialisation, kInitialisationDecision, kInitialisationReason},
    {"Array buffer", StateAccess::Integer, GL_ARRAY_BUFFER_BINDING, 0, 0,
     StatePart::Host, StateDecision::Untouched, "never touched by a frame",
     "the quad's vertex array holds its own buffer; a frame binds no buffer"},

    // ---- the host's: never touched ----------------------------------------------------------------
    {"Blend functions, equations, constant colour; scissor box", StateAccess::Integer, GL_BLEND_SRC_RGB, 0, 0,
     StatePart::Host, StateDecision::Untouched, "never touched", kHostBlendReason},
    {"Blend functions, equations, constant colour; scissor box", StateAccess::Integer, GL_BLEND_DST_RGB, 0, 0,
     StatePart::Host, StateDecision::Untouched, "never touched", kHostBlendReason},
    {"Blend functions, equations, constant colour; scissor box", StateAccess::Integer, GL_BLEND_SRC_ALPHA, 0, 0,
     StatePart::Host, StateDecision::Untouched, "never touched", kHostBlendReason},
    {"Blend functions, equations, constant colour; scissor box", StateAccess::Integer, GL_BLEND_DST_ALPHA, 0, 0,
     StatePart::Host, StateDecision::Untouched, "never touched", kHostBlendReason},
    {"Blend functions, equations, constant colour; scissor box", StateAccess::Integer, GL_BLEND_EQUATION_RGB, 0, 0,
     StatePart::Host, StateDecision::Untouched, "never touched", kHostBlendReason},
    {"Blend functions, equations, constant colour; scissor box", StateAccess::Integer, GL_BLEND_EQUATION_ALPHA, 0,
     0, StatePart::Host, StateDecision::Untouched, "never touched", kHostBlendReason},
    {"Blend functions, equations, constant colour; scissor box", StateAccess::Float4, GL_BLEND_COLOR, 0, 0,
     StatePart::Host, StateDecision::Untouched, "never touched", kHostBlendReason},
    {"Blend functions, equations, constant colour; scissor box", StateAccess::IndexedInteger4, GL_SCISSOR_BOX, 0, 0,
     StatePart::Host, StateDecision::Untouched, "never touched", kHostBlendReason},
    {"Depth function, depth writes, polygon offset, depth clamp", StateAccess::Integer, GL_DEPTH_FUNC, 0, 0,
     StatePart::Host, StateDecision::Untouched, "never touched", kDepthReason},
    {"Depth function, depth writes, polygon offset, depth clamp", StateAccess::Boolean, GL_DEPTH_WRITEMASK, 0, 0,
     StatePart::Host, StateDecision::Untouched, "never touched", kDepthReason},
    {"Depth function, depth writes, polygon offset, depth clamp", StateAccess::Capability, GL_POLYGON_OFFSET_FILL,
     0, 0, StatePart::Host, StateDecision::Untouched, "never touched", kDepthReason},
    {"Depth function, depth writes, polygon offset, depth clamp", StateAccess::Capability, GL_DEPTH_CLAMP, 0, 0,
     StatePart::Host, StateDecision::Untouched, "never touched", kDepthReason},
    {"Cull face mode, front face, logic op mode", StateAccess::Integer, GL_CULL_FACE_MODE, 0, 0,
     StatePart::Host, StateDecision::Untouched, "never touched", kSwitchedOffReason},
    {"Cull face mode, front face, logic op mode", StateAccess::Integer, GL_FRONT_FACE, 0, 0,
     StatePart::Host, StateDecision::Untouched, "never touched", kSwitchedOffReason},
    {"Cull face mode, front face, logic op mode", StateAccess::Integer, GL_LOGIC_OP_MODE, 0, 0,
     StatePart::Host, StateDecision::Untouched, "never touched", kSwitchedOffReason},
    {"Framebuffer sRGB", StateAccess::Capability, GL_FRAMEBUFFER_SRGB, 0, 0,
     StatePart::Host, StateDecision::Untouched, "never touched",
     "encodes our output for an sRGB host framebuffer, as the host asked; the detection targets are not sRGB, "
     "so it cannot reach them"},
    {"Draw buffers of the host's framebuffer", StateAccess::Unread, GL_DRAW_BUFFER0, 0, 0,
     StatePart::Host, StateDecision::Untouched, "never touched", "where the host wants the output"},
    {"Draw buffers and read buffer of our framebuffer", StateAccess::Unread, GL_READ_BUFFER, 0, 0,
     StatePart::Host, StateDecision::Untouched, "never changed",
     "a new framebuffer draws to colour attachment 0, which is what the passes attach; nothing else touches our "
     "framebuffer"},
    {"Provoking vertex", StateAccess::Integer, GL_PROVOKING_VERTEX, 0, 0,
     StatePart::Host, StateDecision::Untouched, "never touched", "the stages pass no flat outputs"},
    {"Primitive restart (fixed index too)", StateAccess::Capability, GL_PRIMITIVE_RESTART, 0, 0,
     StatePart::Host, StateDecision::Untouched, "never touched",
     "applies to indexed draws only; the quad is drawn with `glDrawArrays`"},
    {"`GL_MULTISAMPLE`, sample shading, dithering, line width, point size", StateAccess::Unread, GL_MULTISAMPLE,
     0, 0, StatePart::Host, StateDecision::Untouched, "never touched",
     "a full-viewport quad of filled triangles covers every sample the same way"},
    {"A program pipeline bound with no program", StateAccess::Integer, GL_PROGRAM_PIPELINE_BINDING, 0, 0,
     StatePart::Host, StateDecision::Untouched, "never touched",
     "`glUseProgram` with our program takes precedence; after the frame program 0 lets the host's pipeline act "
     "again"},
    {"Uniform buffers, texture buffers", StateAccess::Integer, GL_UNIFORM_BUFFER_BINDING, 0, 0,
     StatePart::Host, StateDecision::Untouched, "never touched", "our programs use none of them"},
    {"Other pixel pack and unpack state", StateAccess::Integer, GL_PIXEL_PACK_BUFFER_BINDING, 0, 0,
     StatePart::Host, StateDecision::Untouched, "never touched", "nothing is read back"},
    {"Other pixel pack and unpack state", StateAccess::Integer, GL_UNPACK_ALIGNMENT, 0, 0,
     StatePart::Host, StateDecision::Untouched, "never touched", "nothing is read back"},
    {"Viewport, scissor box, blending, scissor test and colour-write mask of index 1 and up",
     StateAccess::IndexedInteger4, GL_VIEWPORT, 1, 0, StatePart::Host, StateDecision::Untouched, "never touched",
     kOtherIndicesReason},
    {"Viewport, scissor box, blending, scissor test and colour-write mask of index 1 and up",
     StateAccess::IndexedInteger4, GL_SCISSOR_BOX, 1, 0, StatePart::Host, StateDecision::Untouched,
     "never touched", kOtherIndicesReason},
    {"Viewport, scissor box, blending, scissor test and colour-write mask of index 1 and up",
     StateAccess::IndexedCapability, GL_BLEND, 1, 0, StatePart::Host, StateDecision::Untouched, "never touched",
     kOtherIndicesReason},
    {"Viewport, scissor box, blending, scissor test and colour-write mask of index 1 and up",
     StateAccess::IndexedCapability, GL_SCISSOR_TEST, 1, 0, StatePart::Host, StateDecision::Untouched,
     "never touched", kOtherIndicesReason},
    {"Viewport, scissor box, blending, scissor test and colour-write mask of index 1 and up",
     StateAccess::ColorMask, GL_COLOR_WRITEMASK, 1, 0, StatePart::Host, StateDecision::Untouched, "never touched",
     kOtherIndicesReason},
    {"Active queries (occlusion, primitives, time)", StateAccess::Unread, GL_SAMPLES_PASSED, 0, 0,
     StatePart::Host, StateDecision::Untouched, "never touched",
     "our draws are counted in them like any other draw (`frame_gl_traffic_test` counts them this way)"},
    {"Transform feedback active, conditional rendering", StateAccess::Unread, GL_TRANSFORM_FEEDBACK_BINDING, 0, 0,
     StatePart::Host, StateDecision::NotDefended, "not defended",
     "a host that calls a plug-in inside them gets errors or dropped draws; pausing or ending them needs a "
     "query"},
    {"Clip control (GL 4.5)", StateAccess::Unread, 0, 0, 0, StatePart::Host, StateDecision::NotDefended,
     "not defended", "beyond the effect's GL 4.1; an upper-left origin flips our picture vertically"},
};
// clang-format on

inline constexpr size_t kFrameStateRowCount = sizeof(kFrameStateRows) / sizeof(kFrameStateRows[0]);

// The name of a part as the documentation writes it.
constexpr const char* StatePartName(StatePart part)
{
    switch (part)
    {
    case StatePart::FrameScope:
        return "`FrameScope`";
    case StatePart::Pass:
        return "`FrameScope::Pass`";
    case StatePart::DetectionTarget:
        return "`FrameScope::DetectionTarget`";
    case StatePart::UnpackBufferAside:
        return "`FrameScope::UnpackBufferAside`";
    case StatePart::Creation:
        return "`FrameScope::Creation`";
    case StatePart::Host:
        break;
    }
    return "the host's";
}
} // namespace lumivale
