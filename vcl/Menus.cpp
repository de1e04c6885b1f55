/*
 * Turns a tree of TMenuItem into a system popup menu and brings the user's choice back as a click.
 * Popup builds a new HMENU from the tree, shows it with FWindow as its owner and destroys it on
 * return. The choice arrives later as a WM_COMMAND carrying a command id, which WndProc looks up
 * in the tree, so the HMENU is no longer needed by then.
 */
#include "Menus.h"

#include <algorithm>

#include "Forms.h"
#include "WindowScopes.h"

namespace {

// The id for the next item, shared by the items of all menus. It starts at 1 and wraps to 1, so no
// item gets id 0.
UINT gNextCommand = 1;

// A menu made for one popup; destroyed with its owner.
struct MenuDeleter {
    void operator()(HMENU menu) const noexcept { DestroyMenu(menu); }
};
using MenuHandle = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDeleter>;

void AppendItems(HMENU menu, const TMenuItem& parent) {
    for (int i = 0; i < parent.Count(); ++i) {
        const TMenuItem* item = parent.Items(i);
        if (item->Count() > 0) {
            // An item with sub-items passes no command id: choosing it opens the sub-menu and
            // sends no command.
            HMENU sub = CreatePopupMenu();
            AppendItems(sub, *item);
            // The parent menu destroys its sub-menus.
            AppendMenuW(menu, MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), item->Caption().c_str());
        } else {
            AppendMenuW(menu, MF_STRING, item->Command(), item->Caption().c_str());
        }
    }
}

}  // namespace

// ---- TMenuItem ---------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), FCommand(gNextCommand++) {
    if (gNextCommand > 0xFFFF) gNextCommand = 1;   // commands are 16 bits in WM_COMMAND
}

// The loop relies on the freed sub-item's own destructor, which calls Remove on this item and so
// shortens FItems.
TMenuItem::~TMenuItem() {
    while (!FItems.empty()) FreeComponent(FItems.back());
    if (FParent) FParent->Remove(this);
}

void TMenuItem::Add(TMenuItem* item) {
    if (!item || item == this) return;
    // An item has one parent at a time. Adding it again to the same parent moves it to the end.
    if (item->FParent) item->FParent->Remove(item);
    FItems.push_back(item);
    item->FParent = this;
}

void TMenuItem::Remove(TMenuItem* item) {
    auto it = std::find(FItems.begin(), FItems.end(), item);
    if (it == FItems.end()) return;
    FItems.erase(it);
    item->FParent = nullptr;
}

TMenuItem* TMenuItem::FindByCommand(UINT command) {
    if (command == FCommand) return this;
    for (TMenuItem* item : FItems)
        if (TMenuItem* found = item->FindByCommand(command)) return found;
    return nullptr;
}

void TMenuItem::Click() { OnClick(this); }

// ---- TPopupMenu --------------------------------------------------------------------

TPopupMenu::TPopupMenu(TComponent* owner)
    : TComponent(owner), FItems(std::make_unique<TMenuItem>(nullptr)),
      FWindow(AllocateHWnd(TWndMethod(this, &TPopupMenu::WndProc))) {}

TPopupMenu::~TPopupMenu() { DeallocateHWnd(FWindow); }

void TPopupMenu::Popup(int x, int y) {
    // OnPopup comes before the menu is built, so a handler can still change the items shown.
    OnPopup(this);
    MenuHandle menu(CreatePopupMenu());
    if (!menu) throw EOutOfResources(L"Cannot create a menu");
    AppendItems(menu.get(), *FItems);
    TrackPopupMenu(menu.get(), TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_RIGHTBUTTON, x, y, 0, FWindow, nullptr);
    // Lets the menu's owner take its next turn at once, so that a second popup is not
    // left waiting for the first to go away.
    PostMessageW(FWindow, WM_NULL, 0, 0);
}

void TPopupMenu::WndProc(TMessage& message) {
    // Menu commands have a zero high word and a zero LParam; accelerators set the high word to 1,
    // and controls pass their window in LParam.
    if (message.Msg == WM_COMMAND && HIWORD(message.WParam) == 0 && message.LParam == 0) {
        if (TMenuItem* item = FItems->FindByCommand(LOWORD(message.WParam))) {
            ReportExceptions(item, [&] { item->Click(); });
        }
        return;
    }
    AnswerUnhandledMessage(message);
}
