// The parameter table as an ISF filter sees it: one input per parameter (headings excepted), the
// GLSL that turns the inputs back into the plug-in's parameter values, and a description of the
// table for the web playground. Everything here is read off the table; nothing is listed again.
#pragma once

#include "params/ParamTable.h"

#include <string>

namespace lumivale::isf
{
// A heading is an option list of one element: a host shows its label above the parameters after it.
bool IsHeading(const ParamDescriptor& param);

// "Glow Color_Sat" -> "glowColorSat": the ISF input's NAME, a GLSL identifier.
std::string InputName(const char* paramName);
// "Glow Color_Sat" -> "paramGlowColorSat": the parameter's value in the plug-in's units.
std::string ParamVariable(const char* paramName);

// The INPUTS array of the filter's JSON: inputImage, then every parameter that is not a heading,
// then the filter's own "Alpha" convention input.
std::string IsfInputsJson(const char* indent);

// How the param* values come to be.
enum class ParamSource
{
    IsfInputs, // globals filled by readParamValues() from the filter's inputs
    Uniforms,  // plain float uniforms (a test sets them directly)
};

// Declarations of the param* values, the ranges and option counts the derivation bounds them by
// (kRange<Name>, kOptionCount<Name>), the tables it looks values up in (featheredSides) and, for
// IsfInputs, readParamValues().
std::string ParamGlsl(ParamSource source);

// The table as JSON for the playground: per parameter its name, input name, kind, default, range,
// options, the shape it is shown for and the heading it sits under.
std::string ParamsJson();

// The shortest decimal text that reads back as exactly `value`, always with a decimal point or an
// exponent, so GLSL takes it as a float.
std::string FloatLiteral(float value);
} // namespace lumivale::isf
