// Linked into each DLL of ours on Windows (with the linker's --wrap=__imp_TlsAlloc), not into a
// library: every DLL holds its own copy. MinGW's thread runtime, which every DLL links
// statically, takes a thread-local index from the process when the DLL loads and never gives it
// back. A process has 1,088 of them, and the package's front loads up to one build per release
// at each ModInit, so a host that loads QUMO again and again would run out and abort. Here the
// DLL's own TlsAlloc calls are noted and their indices given back when the DLL is unloaded.
// Thread: the indices are taken while the DLL loads (the loader's lock held) and given back at
// its unload; both run on the thread that loads or unloads it.
#include <windows.h>

namespace
{

// Which indices this DLL's runtime took; a handful at most (its thread runtime takes one).
DWORD taken_indices[8];
int taken_count = 0;

}  // namespace

// The linker points the DLL's calls of TlsAlloc here, and __real___imp_TlsAlloc at the system's.
extern "C" DWORD(WINAPI* __real___imp_TlsAlloc)(void);

extern "C" DWORD WINAPI QumoNotedTlsAlloc(void)
{
    const DWORD index = __real___imp_TlsAlloc();
    if (index != TLS_OUT_OF_INDEXES && taken_count < 8)
        taken_indices[taken_count++] = index;
    return index;
}

// Kept through the whole-program link: only the linker's renaming refers to it.
extern "C"
{
    __attribute__((used, externally_visible)) void* __wrap___imp_TlsAlloc = reinterpret_cast<void*>(&QumoNotedTlsAlloc);
}

// The last destructor of the DLL, after every other one that may still use its threads' values.
// The values other threads hold go with the index; a later call of the runtime on this thread
// finds no value and makes a new one, which only that call's memory pays for.
__attribute__((destructor(101))) static void GiveBackTheTakenTlsIndices()
{
    while (taken_count > 0)
        TlsFree(taken_indices[--taken_count]);
}
