#pragma once
// Bound methods: an object and one of its member functions, called as one value.
// Unlike std::function, two events compare equal when they bind the same member
// function to the same object, and an unassigned event is a plain "nothing".
#include <cstring>
#include <new>
#include <type_traits>

template <typename... Args>
class TEvent {
public:
    TEvent() = default;
    TEvent(std::nullptr_t) {}

    // object may be of a class derived from the one that declares method.
    template <typename T, typename Declaring>
    TEvent(T* object, void (Declaring::*method)(Args...)) : FObject(static_cast<Declaring*>(object)) {
        static_assert(std::is_base_of_v<Declaring, T>, "the method must belong to the object's class");
        static_assert(sizeof method <= sizeof(Code), "member function pointer larger than expected");
        if (!object || !method) {
            FObject = nullptr;
            return;
        }
        using Method = decltype(method);
        new (FCode.bytes) Method(method);
        FThunk = &Invoke<Declaring>;
    }

    bool Assigned() const { return FThunk != nullptr; }
    explicit operator bool() const { return Assigned(); }

    // Calls the bound method; an unassigned event does nothing.
    void operator()(Args... args) const {
        if (FThunk) FThunk(FObject, FCode.bytes, static_cast<Args&&>(args)...);
    }

    const void* Object() const { return FObject; }

    friend bool operator==(const TEvent& a, const TEvent& b) {
        return a.FObject == b.FObject && a.FThunk == b.FThunk && std::memcmp(a.FCode.bytes, b.FCode.bytes, sizeof a.FCode.bytes) == 0;
    }
    friend bool operator!=(const TEvent& a, const TEvent& b) { return !(a == b); }

private:
    struct Probe {
        virtual ~Probe() = default;
        void Method() {}
    };
    struct Code {
        alignas(void (Probe::*)()) unsigned char bytes[sizeof(void (Probe::*)())];
    };
    using Thunk = void (*)(void*, const unsigned char*, Args&&...);

    // A call through a member pointer tests whether the method is virtual, which reads
    // where a vtable pointer would be; for a class without one, GCC takes that read for
    // a use of uninitialised memory.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
    template <typename Declaring>
    static void Invoke(void* object, const unsigned char* code, Args&&... args) {
        using Method = void (Declaring::*)(Args...);
        const Method method = *std::launder(reinterpret_cast<const Method*>(code));
        (static_cast<Declaring*>(object)->*method)(static_cast<Args&&>(args)...);
    }
#pragma GCC diagnostic pop

    void* FObject = nullptr;
    Thunk FThunk = nullptr;
    Code FCode{};
};

class TObject;
using TNotifyEvent = TEvent<TObject*>;
