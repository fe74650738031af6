// fw::Unique<Policy>: the one move-only owner of a system handle. A policy names the handle
// type, its "no handle" value and how to give it back; handle.h has the policies for Win32.
#pragma once

#include <utility>

namespace fw {

// A policy provides:
//   using pointer = <handle type>;
//   static pointer Invalid() noexcept;        // the value meaning "no handle"
//   static void Close(pointer) noexcept;      // called once for every valid handle
template <class Policy>
class Unique {
public:
    using pointer = typename Policy::pointer;

    Unique() noexcept : m_value(Policy::Invalid()) {}
    explicit Unique(pointer value) noexcept : m_value(value) {}
    Unique(Unique&& other) noexcept : m_value(other.release()) {}
    Unique& operator=(Unique&& other) noexcept
    {
        if (this != &other) reset(other.release());
        return *this;
    }
    Unique(const Unique&) = delete;
    Unique& operator=(const Unique&) = delete;
    ~Unique() { reset(); }

    pointer get() const noexcept { return m_value; }
    explicit operator bool() const noexcept { return m_value != Policy::Invalid(); }

    // Gives up ownership without closing.
    [[nodiscard]] pointer release() noexcept { return std::exchange(m_value, Policy::Invalid()); }

    // Closes the current handle (if any) and takes ownership of value.
    void reset(pointer value = Policy::Invalid()) noexcept
    {
        const pointer old = std::exchange(m_value, value);
        if (old != Policy::Invalid() && old != value) Policy::Close(old);
    }

    // For functions that return a handle through an out parameter: closes the current one first.
    pointer* put() noexcept
    {
        reset();
        return &m_value;
    }

private:
    pointer m_value;
};

}  // namespace fw
