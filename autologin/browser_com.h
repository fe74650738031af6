// Small owners for the watcher's COM use: a reference-holding interface pointer, a BSTR, and
// CP949 text to and from the browser's UTF-16 strings.
#pragma once

#include <winsock2.h>
#include <windows.h>
#include <oleauto.h>

#include <string>
#include <utility>

namespace autologin {

template <class T>
class ComRef {
public:
    ComRef() noexcept = default;
    // Takes over a reference the caller already holds.
    explicit ComRef(T* owned) noexcept : m_p(owned) {}
    ComRef(const ComRef& other) noexcept : m_p(other.m_p) { if (m_p) m_p->AddRef(); }
    ComRef(ComRef&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    ComRef& operator=(ComRef other) noexcept
    {
        std::swap(m_p, other.m_p);
        return *this;
    }
    ~ComRef() { Reset(); }

    // A new reference to an object the caller keeps its own on.
    static ComRef Share(T* p) noexcept
    {
        if (p) p->AddRef();
        return ComRef(p);
    }
    // The interface iid of any object, or an empty owner.
    template <class U>
    static ComRef Query(U* from, REFIID iid) noexcept
    {
        T* p = nullptr;
        if (from == nullptr || FAILED(from->QueryInterface(iid, reinterpret_cast<void**>(&p)))) return ComRef();
        return ComRef(p);
    }

    T* Get() const noexcept { return m_p; }
    T* operator->() const noexcept { return m_p; }
    explicit operator bool() const noexcept { return m_p != nullptr; }
    void Reset() noexcept
    {
        if (T* p = std::exchange(m_p, nullptr)) p->Release();
    }
    // For out-parameters: drops the current reference first.
    T** Put() noexcept
    {
        Reset();
        return &m_p;
    }

private:
    T* m_p = nullptr;
};

// The parts of IDispatch an event listener needs no more of: no type information, no names.
// Events arrive by dispatch id through Invoke.
class EventListener : public IDispatch {
public:
    STDMETHODIMP GetTypeInfoCount(UINT* count) noexcept override
    {
        if (count) *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) noexcept override
    {
        if (info) *info = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) noexcept override { return E_NOTIMPL; }
};

class ComBstr {
public:
    ComBstr() noexcept = default;
    explicit ComBstr(const std::string& text);
    ComBstr(const ComBstr&) = delete;
    ComBstr& operator=(const ComBstr&) = delete;
    ~ComBstr() { SysFreeString(m_b); }
    BSTR Get() const noexcept { return m_b; }
    BSTR* Put() noexcept
    {
        SysFreeString(std::exchange(m_b, nullptr));
        return &m_b;
    }
    std::string Text() const;  // CP949

private:
    BSTR m_b = nullptr;
};

}  // namespace autologin
