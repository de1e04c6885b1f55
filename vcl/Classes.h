#pragma once
// The object model: TObject, TPersistent (copying between objects), TComponent
// (ownership and free notification), and the file stream.
#include <cstdint>
#include <set>
#include <vector>

#include "Events.h"
#include "KernelObject.h"
#include "SysUtils.h"
#include "Types.h"

class TObject {
public:
    virtual ~TObject() = default;
    // The C++ class name of the object's dynamic type ("TForm1").
    UnicodeString ClassName() const;
};

class TPersistent : public TObject {
public:
    // Copies source into this object: source->AssignTo(this) unless a descendant
    // knows the source's class. A null source, or one that cannot be copied, raises EConvertError.
    virtual void Assign(TPersistent* source);

protected:
    virtual void AssignTo(TPersistent* dest);
    [[noreturn]] void AssignError(const TPersistent* source) const;
};

enum class TOperation { opInsert, opRemove };
enum TComponentStateFlag { csLoading, csReading, csWriting, csDestroying, csDesigning };
using TComponentState = std::set<TComponentStateFlag>;

// A component is freed by its owner, after the owner's later components (reverse
// order of insertion). A component freed by other code leaves its owner's list first.
class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int index) const { return FComponents.at(static_cast<std::size_t>(index)); }
    const UnicodeString& Name() const { return FName; }
    void SetName(const UnicodeString& name) { FName = name; }
    const TComponentState& ComponentState() const { return FComponentState; }
    std::intptr_t Tag() const { return FTag; }
    void SetTag(std::intptr_t value) { FTag = value; }
    // Marks the component as being destroyed (csDestroying) ahead of its end.
    void Destroying() { SetComponentStateFlag(csDestroying, true); }
    // Runs before the destructor chain when an owner frees the component, while the
    // object is still whole; a descendant's handlers may run here.
    virtual void BeforeDestruction() { Destroying(); }

    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);
    // Frees every owned component, last inserted first.
    void DestroyComponents();

    // Asks to be told (Notification with opRemove) when component is freed.
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);

protected:
    virtual void Notification(TComponent* component, TOperation operation);
    void SetComponentStateFlag(TComponentStateFlag flag, bool on);

private:
    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
    UnicodeString FName;
    TComponentState FComponentState;
    std::intptr_t FTag = 0;
};

// Frees a component as its owner would: BeforeDestruction, then the destructor.
void FreeComponent(TComponent* component);

// A window message as the class library passes it around; Result is the answer.
struct TMessage {
    std::uint32_t Msg = 0;
    std::uintptr_t WParam = 0;
    std::intptr_t LParam = 0;
    std::intptr_t Result = 0;
};
using TWndMethod = TEvent<TMessage&>;

// Windows builds only (Classes.cpp). A hidden window whose every message goes
// to method, which gives the answer; the window takes a copy of the method. An
// exception from the method is shown by the application and goes no further.
struct HWND__;
HWND__* AllocateHWnd(const TWndMethod& method);
void DeallocateHWnd(HWND__* window);
// The answer of a hidden window to a message that its method does not handle: 1 to
// WM_QUERYENDSESSION, else 0. Nothing goes on to the system's default procedure, so
// a WM_CLOSE sent from outside cannot destroy the window under its owner.
void AnswerUnhandledMessage(TMessage& message);
// Gives a hidden window back with DeallocateHWnd, for std::unique_ptr<HWND__, ...>.
struct HiddenWindowDeleter {
    void operator()(HWND__* window) const noexcept { DeallocateHWnd(window); }
};

// File open modes, combined with |.
constexpr std::uint16_t fmOpenRead = 0x0000;
constexpr std::uint16_t fmOpenWrite = 0x0001;
constexpr std::uint16_t fmOpenReadWrite = 0x0002;
constexpr std::uint16_t fmShareExclusive = 0x0010;
constexpr std::uint16_t fmShareDenyWrite = 0x0020;
constexpr std::uint16_t fmShareDenyNone = 0x0040;

// Windows builds only (Classes.cpp).
class TFileStream : public TObject {
public:
    // Raises EFOpenError when the file cannot be opened.
    TFileStream(const UnicodeString& fileName, std::uint16_t mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    // The number of bytes read: less than count at the end of the file, 0 on an error.
    std::int32_t Read(void* buffer, std::int32_t count);
    std::int64_t Size() const;
    std::int64_t Position() const;
    void SetPosition(std::int64_t position);

private:
    KernelHandle FHandle;
};
