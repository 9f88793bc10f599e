#pragma once

// STAND-IN, to be replaced by the platform's system facts (the GPU query
// facility and its probe) once they exist; nothing else in the program should
// include this file.

namespace kro {

// True when the optional GPU query facility could be loaded at start. Set
// once by the program's entry, before any window exists.
inline bool GPU_AVAILABLE = false;

}  // namespace kro

namespace kro::app::standin {

// No facility is probed yet: the GPU query is reported as not installed.
[[nodiscard]] inline bool gpu_facility_available() {
    return false;
}

}  // namespace kro::app::standin
