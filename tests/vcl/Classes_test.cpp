/*
 * Exercises component ownership and free notification, assignment between persistents,
 * bound-method events, and the path and string helpers. The component tests build small trees of
 * parts and then read two records: a label log that all parts of a test write to as they are
 * destroyed, and each part's own list of notifications received. The label log is held by
 * reference, so it has to outlive every part; each test therefore declares it first. The remaining
 * tests need no shared state and compare results directly.
 */
#include "Classes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records, in one shared log, when each part is freed.
class TPart : public TComponent {
public:
    TPart(TComponent* owner, std::string name, std::vector<std::string>& log)
        : TComponent(owner), FLabel(std::move(name)), FLog(log) {}
    // A derived destructor's body runs before the base destructor. An owner therefore logs its own
    // label before TComponent frees what it owns, which is why "owner" comes ahead of its parts in
    // the expected logs.
    ~TPart() override { FLog.push_back(FLabel); }

    // Only the address: a component being freed is no longer a TPart.
    std::vector<std::pair<const void*, TOperation>> heard;

protected:
    void Notification(TComponent* component, TOperation operation) override {
        heard.emplace_back(component, operation);
    }

private:
    std::string FLabel;
    std::vector<std::string>& FLog;
};

class TColourValue : public TPersistent {
public:
    int value = 0;
    // The cast gives null both for a source of another type and for a null source, so both cases
    // fall through to TPersistent::Assign, which refuses them with EConvertError.
    void Assign(TPersistent* source) override {
        if (auto* other = dynamic_cast<TColourValue*>(source)) {
            value = other->value;
            return;
        }
        TPersistent::Assign(source);
    }
};

class TOther : public TPersistent {};

}  // namespace

// Insertion order is a, b, c, so the parts go as c, b, a. Part b frees its own b1 before the owner
// moves on to a. Only direct components count: b1 belongs to b, so the owner has three, not four.
TEST(TComponent, OwnerFreesItsComponentsLastInsertedFirst) {
    std::vector<std::string> log;
    auto* owner = new TPart(nullptr, "owner", log);
    new TPart(owner, "a", log);
    auto* b = new TPart(owner, "b", log);
    new TPart(b, "b1", log);
    new TPart(owner, "c", log);
    EXPECT_EQ(owner->ComponentCount(), 3);
    delete owner;
    EXPECT_EQ(log, (std::vector<std::string>{"owner", "c", "b", "b1", "a"}));
}

// Freeing a part directly must take it out of its owner's list. The count drops from 2 to 1, and
// the owner later frees only "b".
TEST(TComponent, AComponentFreedFirstLeavesItsOwnersList) {
    std::vector<std::string> log;
    auto* owner = new TPart(nullptr, "owner", log);
    auto* a = new TPart(owner, "a", log);
    new TPart(owner, "b", log);
    delete a;
    EXPECT_EQ(owner->ComponentCount(), 1);
    delete owner;   // the sanitizer catches a second free of "a"
    EXPECT_EQ(log, (std::vector<std::string>{"a", "owner", "b"}));
}

TEST(TComponent, FreeNotificationTellsWhicheverOutlivesTheOther) {
    std::vector<std::string> log;
    auto* watcher = new TPart(nullptr, "watcher", log);
    auto* image = new TPart(nullptr, "image", log);
    watcher->FreeNotification(image);
    // The address is copied before the delete because the pointer itself must not be used
    // afterwards; the copy is only compared, not followed.
    const void* imageAddress = image;
    delete image;
    ASSERT_EQ(watcher->heard.size(), 1u);
    EXPECT_EQ(watcher->heard[0].first, imageAddress);
    EXPECT_EQ(watcher->heard[0].second, TOperation::opRemove);

    auto* second = new TPart(nullptr, "second", log);
    watcher->FreeNotification(second);
    // The link is removed from both sides, so freeing the second part tells the watcher nothing
    // and its list still holds just the entry for the image.
    watcher->RemoveFreeNotification(second);
    second->RemoveFreeNotification(watcher);
    delete second;
    EXPECT_EQ(watcher->heard.size(), 1u);

    auto* third = new TPart(nullptr, "third", log);
    // Only the watcher asks here, yet the third part hears of the watcher's end. One call links
    // both sides, whichever is freed first.
    watcher->FreeNotification(third);
    delete watcher;   // the other side forgets the freed watcher
    EXPECT_EQ(third->heard.size(), 1u);
    delete third;
}

TEST(TPersistent, AssignCopiesKnownSourcesAndRefusesOthers) {
    TColourValue a, b;
    b.value = 7;
    a.Assign(&b);
    EXPECT_EQ(a.value, 7);
    // Assigning an object to itself must leave its value as it was.
    a.Assign(&a);
    EXPECT_EQ(a.value, 7);

    TOther other;
    EXPECT_THROW(a.Assign(&other), EConvertError);
    EXPECT_THROW(a.Assign(nullptr), EConvertError);
    // That it throws is checked above; this block reads the text, which names the source's class
    // first and the target's second.
    try {
        a.Assign(&other);
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), L"Cannot assign a TOther to a TColourValue");
    }
}

namespace {

// A plain struct with no base class: an event can bind to a method of an object that is no
// TObject.
struct Counter {
    int clicks = 0;
    TObject* lastSender = nullptr;
    void Click(TObject* sender) {
        ++clicks;
        lastSender = sender;
    }
    void Other(TObject*) {}
    void Double(int& value) { value *= 2; }
};

struct Derived : Counter {};

}  // namespace

TEST(TEvent, CallsTheBoundMethodAndComparesOnObjectAndCode) {
    Counter first, second;
    TNotifyEvent none;
    EXPECT_FALSE(none.Assigned());
    none(nullptr);   // unassigned: nothing happens

    TNotifyEvent click(&first, &Counter::Click);
    TObject sender;
    click(&sender);
    EXPECT_EQ(first.clicks, 1);
    EXPECT_EQ(first.lastSender, &sender);

    // Two separately built events are equal when both the object and the method match. Changing
    // either one, or comparing with an unassigned event, makes them differ, while two unassigned
    // events are equal.
    EXPECT_EQ(click, TNotifyEvent(&first, &Counter::Click));
    EXPECT_NE(click, TNotifyEvent(&second, &Counter::Click));
    EXPECT_NE(click, TNotifyEvent(&first, &Counter::Other));
    EXPECT_NE(click, none);
    EXPECT_EQ(none, TNotifyEvent());

    // The object is a Derived but the method belongs to Counter. The binding has to accept the
    // pair and run the method on that very object.
    Derived derived;
    TNotifyEvent inherited(&derived, &Counter::Click);
    inherited(nullptr);
    EXPECT_EQ(derived.clicks, 1);

    // The reference parameter must reach the handler without a copy on the way, so that doubling
    // 21 changes the caller's variable to 42.
    TEvent<int&> doubler(&first, &Counter::Double);
    int value = 21;
    doubler(value);
    EXPECT_EQ(value, 42);
}

TEST(SysUtils, PathHelpers) {
    // Path and name together always give back the input, and the extension is the tail of the name
    // with its dot and its case kept. The dot in the folder "a.b" makes no extension, and a drive
    // colon ends the path as a backslash does.
    const struct { const wchar_t* in; const wchar_t* path; const wchar_t* name; const wchar_t* ext; } cases[] = {
        {L"C:\\Program Files\\Dravo\\DravoRuza.exe", L"C:\\Program Files\\Dravo\\", L"DravoRuza.exe", L".exe"},
        {L"C:\\a.b\\file", L"C:\\a.b\\", L"file", L""},
        {L"C:file.png", L"C:", L"file.png", L".png"},
        {L"plain.PNG", L"", L"plain.PNG", L".PNG"},
        {L"", L"", L"", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.in), c.path) << WideToUtf8(c.in);
        EXPECT_EQ(ExtractFileName(c.in), c.name) << WideToUtf8(c.in);
        EXPECT_EQ(ExtractFileExt(c.in), c.ext) << WideToUtf8(c.in);
    }
    EXPECT_EQ(IncludeTrailingBackslash(L"C:\\x"), L"C:\\x\\");
    // A path that already ends in a backslash stays as it is, so the call can be repeated without
    // harm.
    EXPECT_EQ(IncludeTrailingBackslash(L"C:\\x\\"), L"C:\\x\\");
    EXPECT_EQ(IntToStr(-58), L"-58");
    // Covers characters of different encoded length: U+00FC and U+00DF take two bytes each, U+65E5
    // takes three.
    EXPECT_EQ(WideToUtf8(L"Gr\u00FC\u00DF \u65E5"), "Gr\xC3\xBC\xC3\x9F \xE6\x97\xA5");
}
