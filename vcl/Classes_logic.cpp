/*
 * Implements class names, copying between objects, and component lifetime without any system
 * window calls. An owner's list and each component's FOwner change together in InsertComponent and
 * RemoveComponent. Free notification links are held on both sides, and the destructor undoes them
 * before it frees owned components and leaves its own owner.
 */
#include "Classes.h"

#include <algorithm>
#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

UnicodeString TObject::ClassName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangler allocates its result with malloc, so std::free releases it. If demangling
    // fails, the raw name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    const std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Only the part after the last scope mark is kept: "ui::TForm1" has it at 2, so the text from
    // 4, "TForm1", remains.
    const std::size_t scope = name.rfind("::");
    const std::string last = scope == std::string::npos ? name : name.substr(scope + 2);
    return UnicodeString(last.begin(), last.end());
}

void TPersistent::Assign(TPersistent* source) {
    // AssignError does not return, so the call through source below is not reached with null.
    if (!source) AssignError(nullptr);
    source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* dest) { dest->AssignError(this); }

void TPersistent::AssignError(const TPersistent* source) const {
    const UnicodeString from = source ? source->ClassName() : UnicodeString(L"nil");
    throw EConvertError(L"Cannot assign a " + from + L" to a " + ClassName());
}

TComponent::TComponent(TComponent* owner) {
    if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
    SetComponentStateFlag(csDestroying, true);
    // Whoever asked to hear of our end hears it before we go.
    while (!FFreeNotifies.empty()) {
        TComponent* other = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        // The other side's link goes too, so its own destructor will not call back into this dead
        // object.
        other->RemoveFreeNotification(this);
        other->Notification(this, TOperation::opRemove);
    }
    DestroyComponents();
    if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::InsertComponent(TComponent* component) {
    // Leaving the old owner comes first, because RemoveComponent clears FOwner. Inserting A again
    // into [A, B] gives [B, A], so A is then freed first.
    if (component->FOwner) component->FOwner->RemoveComponent(component);
    FComponents.push_back(component);
    component->FOwner = this;
}

void TComponent::RemoveComponent(TComponent* component) {
    auto it = std::find(FComponents.begin(), FComponents.end(), component);
    if (it == FComponents.end()) return;
    FComponents.erase(it);
    component->FOwner = nullptr;
}

void TComponent::DestroyComponents() {
    // Each destructor takes its component out of the list, so nothing is freed twice.
    while (!FComponents.empty()) FreeComponent(FComponents.back());
}

void FreeComponent(TComponent* component) {
    if (!component) return;
    // Called before delete because a virtual call from the base destructor would no longer reach a
    // descendant's override.
    component->BeforeDestruction();
    delete component;
}

void TComponent::FreeNotification(TComponent* component) {
    if (!component || component == this) return;
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component) == FFreeNotifies.end())
        FFreeNotifies.push_back(component);
    // Both sides keep the link, so whichever goes first tells the other.
    if (std::find(component->FFreeNotifies.begin(), component->FFreeNotifies.end(), this) ==
        component->FFreeNotifies.end())
        component->FFreeNotifies.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
    FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), component), FFreeNotifies.end());
}

void TComponent::Notification(TComponent*, TOperation) {}

void TComponent::SetComponentStateFlag(TComponentStateFlag flag, bool on) {
    if (on)
        FComponentState.insert(flag);
    else
        FComponentState.erase(flag);
}
