#pragma once
// Popup menus: TPopupMenu with its tree of TMenuItem. An item's OnClick comes
// through the WM_COMMAND that the system posts once the menu has closed.
#include <memory>
#include <vector>

#include "Controls.h"

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* owner);
    // Frees the sub-items too and leaves the parent item.
    ~TMenuItem() override;

    const UnicodeString& Caption() const { return FCaption; }
    void SetCaption(const UnicodeString& value) { FCaption = value; }

    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Items(int index) const { return FItems.at(static_cast<std::size_t>(index)); }
    TMenuItem* Parent() const { return FParent; }
    void Add(TMenuItem* item);
    void Remove(TMenuItem* item);

    // The item (this one or below) with the command id, or null.
    TMenuItem* FindByCommand(UINT command);
    UINT Command() const { return FCommand; }

    // Fires OnClick.
    virtual void Click();

    TNotifyEvent OnClick;

private:
    UnicodeString FCaption;
    std::vector<TMenuItem*> FItems;
    TMenuItem* FParent = nullptr;
    UINT FCommand;
};

enum TMenuAutoFlag { maAutomatic, maManual, maParent };

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* owner);
    ~TPopupMenu() override;

    TMenuItem* Items() const { return FItems.get(); }
    // Stored; the menu's items are always drawn by the system.
    bool OwnerDraw() const { return FOwnerDraw; }
    void SetOwnerDraw(bool value) { FOwnerDraw = value; }
    // Stored; captions are shown as they are written.
    TMenuAutoFlag AutoHotkeys() const { return FAutoHotkeys; }
    void SetAutoHotkeys(TMenuAutoFlag value) { FAutoHotkeys = value; }

    // Fires OnPopup, then shows the menu at (x, y) on the screen and returns when it
    // has closed. A chosen item's OnClick follows from the message loop.
    void Popup(int x, int y);
    // The window that receives the menu's commands.
    HWND Window() const { return FWindow; }

    TNotifyEvent OnPopup;

private:
    void WndProc(TMessage& message);

    std::unique_ptr<TMenuItem> FItems;
    bool FOwnerDraw = false;
    TMenuAutoFlag FAutoHotkeys = maAutomatic;
    HWND FWindow = nullptr;
};
