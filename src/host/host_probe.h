// The host context probe's toolkit: copies of what the host keeps, taken through
// PlatformReadMemory so that a read of another release's layout gives a field's name and never a
// fault, and the probe that keeps the first field found wrong. Runs on the host's thread.
#pragma once

#include "platform/platform.h"

#include <imgui.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// More elements than any vector of a real context holds (a draw list of a large window may hold
// millions of indices): a larger count is a mismatch, and it bounds what the probe copies.
constexpr int MostElements = 1 << 28;
// The texture sizes an atlas may have.
constexpr int LargestTexture = 1 << 16;
// More windows or fonts than a real context lists.
constexpr int MostListed = 1 << 16;

// A copy of a T that the host keeps at some address, taken only when the address is non-null,
// aligned for a T and readable over sizeof(T). The copy is bytes: no constructor or destructor
// of T runs on it.
template <typename T>
class HostCopy
{
public:
    bool Read(const void* address)
    {
        const auto value = reinterpret_cast<std::uintptr_t>(address);
        address_ = address;
        read_ = value != 0 && value % alignof(T) == 0 && PlatformReadMemory(address, words_.data(), sizeof(T));
        return read_;
    }
    bool Read(const void* address, int index) { return Read(static_cast<const T*>(address) + index); }

    const T& operator*() const { return *reinterpret_cast<const T*>(words_.data()); }
    const T* operator->() const { return reinterpret_cast<const T*>(words_.data()); }
    // The host's address of a member of the copy.
    template <typename Member>
    const void* HostAddressOf(const Member& member) const
    {
        const auto offset = reinterpret_cast<const char*>(&member) - reinterpret_cast<const char*>(words_.data());
        return static_cast<const char*>(address_) + offset;
    }

private:
    std::vector<std::max_align_t> words_ =
        std::vector<std::max_align_t>((sizeof(T) + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t));
    const void* address_ = nullptr;
    bool read_ = false;
};

// A vector header as Dear ImGui keeps one: 0 <= Size <= Capacity, a buffer exactly when there is
// capacity, aligned for its elements, and readable at both ends of its capacity.
template <typename T>
bool VectorHeaderFits(const ImVector<T>& vector)
{
    if (vector.Size < 0 || vector.Capacity < vector.Size || vector.Capacity > MostElements)
        return false;
    const auto data = reinterpret_cast<std::uintptr_t>(vector.Data);
    if ((data == 0) != (vector.Capacity == 0))
        return false;
    if (data == 0)
        return true;
    unsigned char byte = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(vector.Data);
    return data % alignof(T) == 0 && PlatformReadMemory(bytes, &byte, 1) &&
           PlatformReadMemory(bytes + sizeof(T) * static_cast<size_t>(vector.Capacity) - 1, &byte, 1);
}

// Element `index` of a vector whose header fits, read from the host.
template <typename T>
bool ReadElement(const ImVector<T>& vector, int index, T* out)
{
    return index >= 0 && index < vector.Size && PlatformReadMemory(vector.Data + index, out, sizeof(T));
}

// A time, distance or scale within [low, high]. Such a value is 0 or at least 1e-4: smaller ones
// are what small integers, flag words and the upper halves of pointers look like read as floats.
inline bool InRange(float value, float low, float high)
{
    const bool tiny = value != 0.0f && value > -1e-4f && value < 1e-4f;
    return !tiny && value >= low && value <= high;  // NaN fails the comparisons
}

// A bool that holds 0 or 1, read as its byte: the bytes of a float or a pointer seldom are.
inline bool ByteIsBool(const bool& field)
{
    unsigned char byte = 0;
    std::memcpy(&byte, &field, 1);
    return byte <= 1;
}

// Keeps the first field that fails its test.
class Probe
{
public:
    const char* Mismatch() const { return mismatch_; }
    bool Failed() const { return mismatch_ != nullptr; }
    int Passed() const { return passed_; }

    // Records `name` when `holds` is false; returns whether the probe still holds.
    bool Check(const char* name, bool holds)
    {
        if (!mismatch_ && !holds)
            mismatch_ = name;
        passed_ += mismatch_ ? 0 : 1;
        return !mismatch_;
    }
    void Number(const char* name, float value, float low, float high) { Check(name, InRange(value, low, high)); }
    void Pair(const char* name, const ImVec2& value, float low, float high)
    {
        Check(name, InRange(value.x, low, high) && InRange(value.y, low, high));
    }
    // As above, where the range also holds `own`, what this build's own tree gives the field: a
    // later tree may zero a field it made obsolete (1.93.0's CurveTessellationTol) or change a
    // default, and a host of that tree must still match a build of it.
    void Number(const char* name, float value, float low, float high, float own)
    {
        Number(name, value, own < low ? own : low, own > high ? own : high);
    }
    void Pair(const char* name, const ImVec2& value, float low, float high, const ImVec2& own)
    {
        Number(name, value.x, low, high, own.x);
        Number(name, value.y, low, high, own.y);
    }
    void Flag(const char* name, const bool& field) { Check(name, ByteIsBool(field)); }

private:
    const char* mismatch_ = nullptr;
    int passed_ = 0;
};
