// How a module of ours (the front, a build, the benchmark's and the soak's modules) exports a C
// function for its host or the front to find by name.
#pragma once

#if defined(_WIN32)
#define QUMO_EXPORT extern "C" __declspec(dllexport)
#else
#define QUMO_EXPORT extern "C" __attribute__((visibility("default")))
#endif
