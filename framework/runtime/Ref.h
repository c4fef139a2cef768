#pragma once

#include <cstddef>
#include <utility>

namespace fw {

// Intrusive counted reference to a framework object (anything with retain() and release()).
// Ref<T>(p) takes one new reference; Ref<T>::adopt(p) takes over a reference the caller owns.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : m_p(p)
    {
        if (m_p)
            m_p->retain();
    }
    Ref(const Ref& other) : Ref(other.m_p) {}
    Ref(Ref&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    template <class U> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}
    template <class U> Ref(Ref<U>&& other) noexcept : m_p(static_cast<T*>(other.leak())) {}
    ~Ref()
    {
        if (m_p)
            m_p->release();
    }

    static Ref adopt(T* p)
    {
        Ref r;
        r.m_p = p;
        return r;
    }

    Ref& operator=(Ref other) noexcept
    {
        std::swap(m_p, other.m_p);
        return *this;
    }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    // Gives up ownership without releasing: the caller now owns one reference.
    T* leak() { return std::exchange(m_p, nullptr); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.m_p == b.m_p; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.m_p == nullptr; }

private:
    T* m_p = nullptr;
};

template <class T, class... Args> Ref<T> makeRef(Args&&... args)
{
    return Ref<T>(new T(std::forward<Args>(args)...));
}

} // namespace fw
