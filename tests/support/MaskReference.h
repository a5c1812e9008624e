// The mask formulas evaluated on the CPU in double precision, so that frame tests can predict the
// plug-in's picture from the math instead of capturing it. Covers what the picture tests need: the
// rectangle with per-side feather and inset (centred: no offset, corners, rotation, skew or wobble),
// the ellipse, the ramp shaping, invert and the glow. Values are in the mask program's units, which
// the tests work out by hand from the parameters they set.
#pragma once

#include "PictureCheck.h"

namespace lumivale::test
{
struct MaskModel
{
    // Working rectangle in picture pixels: the whole picture, or the content rectangle.
    double loX = 0, loY = 0, sizeX = 1, sizeY = 1;
    bool radial = false;
    double feather[4] = {0, 0, 0, 0}; // left, right, bottom, top: fractions of the half side
    double inset = 0;
    double centerX = 0.5, centerY = 0.5, radius = 0.5, aspect = 1, radialFeather = 0;
    int curve = 1; // 0 linear, 1 smoothstep, 2 ease out
    double biasExponent = 1, softK = 1, softSmooth = 0;
    bool invert = false;
    double glowSize = 0, glowIntensity = 1;
    double glowColor[3] = {1, 1, 1};

    // The working rectangle is the whole width x height picture.
    static MaskModel WholePicture(uint32_t width, uint32_t height);
};

// The premultiplied output colour (0..1 per channel) at picture position (x, y) for the input colour
// (0..1, premultiplied), before the dither; *mask receives the mask value m.
void MaskedColor(const MaskModel& model, double x, double y, const double input[4], double out[4],
                 double* mask);

// The picture the plug-in should draw for input when the viewport equals the picture. The tolerance
// of a pixel is 0 where its value is exact: the mask is exactly 0 or 1 at and around the pixel centre
// (within 1e-3 pixels, which absorbs the GPU's interpolation error) and the colour is a whole code.
// Everywhere else it is rampCodes: the dither (+-0.5/255 on m, at most half a code after scaling
// by the colour) plus the rounding to 8 bits.
ExpectedPicture PredictPicture(const MaskModel& model, const Picture& input, uint8_t rampCodes = 1);
} // namespace lumivale::test
