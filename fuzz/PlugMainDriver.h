// The structure-aware driver: one fuzz input becomes a sequence of up to kMaxCallsPerInput plugMain
// calls with chosen codes, instance identifiers and inputs; the answers are checked as a host would
// read them. At the end of the input every live instance is de-instantiated and the library
// de-initialised, so each input starts from the same state.
#pragma once

#include "FrameEnvironment.h"

#include <cstddef>
#include <cstdint>

namespace fuzz
{
constexpr size_t kMaxCallsPerInput = 64;
// Instantiation compiles four programs and a frame draws up to five passes: both are capped per
// input so the GL target keeps many executions per second on a software rasteriser.
constexpr int kMaxInstantiationsPerInput = 3;
constexpr int kMaxFramesPerInput = 12;

void RunInput(const uint8_t* data, size_t size, FrameEnvironment& env);

// Prints "<target>: N plugMain calls, M frames drawn, K inputs" to stderr when the process exits.
void ReportCountsAtExit(const char* target);

// Stops the process with a message; libFuzzer records the input as a crash.
[[noreturn]] void Broken(const char* what);

// Checks the plug-in's parameter types once: the driver treats every parameter value as float bits,
// which is honest only while no parameter is of text or file type.
void CheckNoTextParameters();
} // namespace fuzz
