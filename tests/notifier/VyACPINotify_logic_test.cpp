/*
 * Runs the notifier's logic against a scripted platform, with no driver, window or real thread.
 * Each test builds its own NotifyGlobals and a FakePlatform bound to them, sets what the fake
 * shall answer, calls the library functions and then compares the recorded calls, buffers and
 * handles. The globals are the shared state: the fake's Wait sets the stop flag in them, which is
 * how a scripted client ends the notify loop while NotifyThreadProc runs in the test's own thread.
 * InitACPIInterface has to come before InitNotifyThread where a test needs an open device.
 */
#include "VyACPINotify_logic.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

using namespace acpinotify;

namespace {

// The handles differ from each other, so a handle passed in the wrong place fails a comparison.
// 0x1234 also has two different bytes, which makes the byte order visible in the registration
// request.
constexpr Handle kDevice = 0x44;
constexpr Handle kEvent = 0x1234;
constexpr Handle kThread = 0x66;
constexpr std::uint32_t kMessage = 0xC0DE;

// What happens while the notify thread waits once.
struct WaitStep {
    int signals = 0;       // SetEvent calls from outside
    bool stop = false;     // the client calls TerminateNotifyThread
    bool fail = false;     // the wait itself fails
};

// The input is copied because the caller's buffer need not outlive the call, while the tests look
// at it afterwards.
struct Request {
    Handle device;
    std::uint32_t code;
    std::vector<std::uint8_t> in;
    std::uint32_t outBytes;
};

struct Post {
    std::uint32_t message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
};

// A scripted system: configured by the test, and recording what the library asked of it.
class FakePlatform final : public AcpiPlatform {
public:
    // These must be the same globals that the test hands to the library; with others, a scripted
    // stop would not reach the loop.
    explicit FakePlatform(NotifyGlobals& globals) : FGlobals(globals) {}

    bool hasIsWow64 = true;
    std::uint32_t wow64 = 0;
    Handle deviceToOpen = kDevice;
    Handle eventToCreate = kEvent;
    Handle threadToStart = kThread;
    std::uint32_t methodReplyBytes = 16;
    // One step for each call of Wait, in order. A script must end with a step that stops the loop,
    // unless the stop is set beforehand.
    std::vector<WaitStep> script;

    std::vector<std::string> calls;
    std::vector<std::string> openedPaths;
    std::vector<std::string> eventNames;
    std::vector<Request> requests;
    std::vector<Handle> closed;
    std::vector<std::uint32_t> waitTimeouts;
    std::vector<std::uint32_t> pauses;
    std::vector<Post> posts;

    bool QueryIsWow64(std::uint32_t& isWow64) override {
        // Fails without writing to isWow64, so the caller has to supply the value for this case
        // itself.
        if (!hasIsWow64) return false;
        isWow64 = wow64;
        return true;
    }
    Handle OpenDevice(const char* path) override {
        calls.push_back("open");
        openedPaths.push_back(path);
        return deviceToOpen;
    }
    bool DeviceRequest(Handle device, std::uint32_t code, const void* in, std::uint32_t inBytes, void*,
                       std::uint32_t outBytes, std::uint32_t& bytesReturned) override {
        calls.push_back("request " + std::to_string(code));
        const auto* bytes = static_cast<const std::uint8_t*>(in);
        // The request is recorded before the device is checked, so tests can also inspect requests
        // that fail. With inBytes 0 the range is empty and no input byte is read.
        requests.push_back({device, code, std::vector<std::uint8_t>(bytes, bytes + inBytes), outBytes});
        // A zero device fails and leaves bytesReturned alone, which lets a test see whether the
        // library reports a count after a failure.
        if (device == 0) return false;
        bytesReturned = code == IOCTL_QMRACPI_METHOD ? methodReplyBytes : 4;
        return true;
    }
    void CloseHandle(Handle handle) override {
        calls.push_back("close");
        closed.push_back(handle);
    }
    Handle CreateNotifyEvent(const char* name) override {
        calls.push_back("event");
        eventNames.push_back(name);
        return eventToCreate;
    }
    Handle StartNotifyThread(Handle event) override {
        calls.push_back("thread");
        // The event is only noted and no thread is started; tests of the loop call
        // NotifyThreadProc directly.
        threadEvent = event;
        return threadToStart;
    }
    // Plays one step: signals arrive first, then the stop, then the result is chosen. With {1,
    // true, false} the stop flag is thus already set when Signalled is returned.
    WaitResult Wait(Handle event, std::uint32_t timeoutMs) override {
        EXPECT_EQ(event, kEvent);
        waitTimeouts.push_back(timeoutMs);
        // The current wait has already been recorded, so the sizes compare directly: with two
        // steps, the third wait gives 3 > 2. Without the stop here, a faulty loop would hang the
        // test.
        if (waitTimeouts.size() > script.size()) {   // a loop that runs past its script: end it
            ADD_FAILURE() << "waited more often than scripted";
            TerminateNotifyThread(FGlobals);
            return WaitResult::TimedOut;
        }
        const WaitStep& step = script[waitTimeouts.size() - 1];
        if (step.signals > 0) FSignalled = true;   // an auto-reset event holds one signal, however many came
        if (step.stop) TerminateNotifyThread(FGlobals);
        // Returns before the signal is consumed, so one that arrived during a failed wait stays
        // pending for the next.
        if (step.fail) return WaitResult::Failed;
        if (!FSignalled) return WaitResult::TimedOut;
        // A successful wait resets the event, so the following wait times out unless its step
        // signals again.
        FSignalled = false;
        return WaitResult::Signalled;
    }
    void Pause(std::uint32_t ms) override { pauses.push_back(ms); }
    void PostBroadcast(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
        posts.push_back({message, wParam, lParam});
    }

    int RequestCount(std::uint32_t code) const {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const Request& r : requests) n += r.code == code;
        return n;
    }
    // Gives the first match, or null if there is none. The pointer goes into the vector, so a
    // further request may invalidate it.
    const Request* FindRequest(std::uint32_t code) const {
        for (const Request& r : requests)
            if (r.code == code) return &r;
        return nullptr;
    }

    Handle threadEvent = 0;

private:
    NotifyGlobals& FGlobals;
    bool FSignalled = false;
};

// Takes ints so that byte lists can be written without casts; each value is cut to its low eight
// bits.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> out;
    for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

// Turns the library's fixed arrays into vectors, so they compare with, and print like, the
// recorded input.
template <std::size_t N>
std::vector<std::uint8_t> Bytes(const std::array<std::uint8_t, N>& a) {
    return std::vector<std::uint8_t>(a.begin(), a.end());
}

// Leaves a pattern in the stack below its caller, where the locals of the caller's
// next call will lie: a buffer that the code forgets to set then holds the pattern,
// not zeroes left there by chance.
[[gnu::noinline]] void FillStackBelow() {
    // Volatile keeps the compiler from dropping writes to an array that is not read again. The
    // function must also not be inlined, or the area would lie in the caller's own frame rather
    // than below it.
    volatile std::uint8_t area[16384];
    for (std::size_t i = 0; i < sizeof area; ++i) area[i] = 0xA5;
}

// n waits that time out; the client stops the thread during the last one.
std::vector<WaitStep> QuietWaitsThenStop(std::size_t n) {
    std::vector<WaitStep> script(n);
    // Needs n to be at least 1, since back() on an empty vector is undefined.
    script.back().stop = true;
    return script;
}

// The sixteen bytes that both forms of the request begin with. The native form adds a four-byte
// address, 20 bytes in all; the Wow64 form adds the eight-byte argument, 24 in all.
const std::vector<std::uint8_t> kRequestHeader = Bytes({0x02, 0, 0, 0, 0x49, 0x4E, 0x49, 0x54, 0x01, 0, 0, 0, 0x08, 0, 0, 0});

}  // namespace

TEST(ControlCodes, AreBufferedAnyAccessRequestsOfDeviceType22) {
    // A Windows control code holds the device type from bit 16, the access from bit 14, the
    // function from bit 2 and the method in the low two bits. For 0x222404 that is 0x22 << 16 plus
    // 0x901 << 2, with access and method both 0. The driver sees just the number, so a changed
    // value breaks the interface.
    const struct { std::uint32_t code; std::uint32_t want; const char* name; } cases[] = {
        {IOCTL_QMRACPI_REGISTER_EVENT, 0x222400, "register event"},
        {IOCTL_QMRACPI_METHOD, 0x222404, "method"},
        {IOCTL_QMRACPI_GET_NOTIFY, 0x222408, "get notify"},
        {IOCTL_QMRACPI_OPEN_QUERY, 0x22240C, "open query"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.code, c.want) << c.name;
}

TEST(InitRequest, ArgumentBlockIsIntegerZeroOfFourBytes) {
    // Read in little-endian order, this is a 16-bit 0, a 16-bit length of 4 and four data bytes of
    // zero.
    EXPECT_EQ(Bytes(MakeInitArgument()), Bytes({0, 0, 4, 0, 0, 0, 0, 0}));
}

TEST(InitRequest, NativeFormPointsAtTheArgumentByItsAddress) {
    // The address goes in with its lowest byte first: 0x12345678 becomes 78 56 34 12. The last
    // case has its top bit set and must come through unchanged too.
    const struct { std::uint32_t address; std::vector<std::uint8_t> tail; } cases[] = {
        {0x12345678, Bytes({0x78, 0x56, 0x34, 0x12})},
        {0x0019FF2C, Bytes({0x2C, 0xFF, 0x19, 0x00})},
        {0xFFFFFFFC, Bytes({0xFC, 0xFF, 0xFF, 0xFF})},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> want = kRequestHeader;
        want.insert(want.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(Bytes(MakeNativeInitRequest(c.address)), want) << std::hex << c.address;
    }
}

// The whole request can be compared here because it contains no address.
TEST(InitRequest, Wow64FormCarriesTheArgumentInline) {
    std::vector<std::uint8_t> want = kRequestHeader;
    const auto argument = Bytes({0, 0, 4, 0, 0, 0, 0, 0});
    want.insert(want.end(), argument.begin(), argument.end());
    EXPECT_EQ(Bytes(MakeWow64InitRequest()), want);
}

TEST(InitACPIInterface, OpensTheDeviceAndKnowsTheProcessKind) {
    const struct {
        bool hasIsWow64; std::uint32_t wow64; Handle device;
        bool wantResult; std::uint32_t wantWow64;
    } cases[] = {
        {true, 0, kDevice, true, 0},
        {true, 1, kDevice, true, 1},
        {false, 1, kDevice, true, 0},   // no IsWow64Process: counts as native
        {true, 1, 0, false, 1},         // no driver
        {false, 0, 0, false, 0},
    };
    for (const auto& c : cases) {
        NotifyGlobals globals;
        // A failed open must overwrite this with 0; otherwise later calls would use a stale
        // handle.
        globals.g_hACPIDevice = 0x99;   // left over from an earlier call
        FakePlatform platform(globals);
        platform.hasIsWow64 = c.hasIsWow64;
        platform.wow64 = c.wow64;
        platform.deviceToOpen = c.device;

        EXPECT_EQ(InitACPIInterface(globals, platform), c.wantResult) << "device " << c.device;
        EXPECT_EQ(globals.g_bIsWow64, c.wantWow64);
        EXPECT_EQ(globals.g_hACPIDevice.load(), c.device);
        EXPECT_EQ(platform.openedPaths, std::vector<std::string>{"\\\\.\\QMRACPI"});
        // Without a device no request may be sent at all. With one, a single query with empty
        // input and room for four bytes follows the open.
        if (c.device == 0) {
            EXPECT_TRUE(platform.requests.empty());
        } else {
            ASSERT_EQ(platform.requests.size(), 1u);
            EXPECT_EQ(platform.requests[0].code, IOCTL_QMRACPI_OPEN_QUERY);
            EXPECT_EQ(platform.requests[0].device, kDevice);
            EXPECT_TRUE(platform.requests[0].in.empty());
            EXPECT_EQ(platform.requests[0].outBytes, 4u);
        }
    }
}

TEST(InitNotifyThread, SendsInitStartsTheThreadThenHandsTheEventToTheDriver) {
    NotifyGlobals globals;
    FakePlatform platform(globals);
    ASSERT_TRUE(InitACPIInterface(globals, platform));
    // Drops the open and the open query, so that the list compared below starts with
    // InitNotifyThread.
    platform.calls.clear();

    EXPECT_EQ(InitNotifyThread(globals, platform), 0);

    // The order matters: the event must exist before the thread that receives it, and the driver
    // gets the event only once a thread is there to wait on it.
    const std::vector<std::string> want = {"event", "request " + std::to_string(IOCTL_QMRACPI_METHOD), "thread",
                                           "request " + std::to_string(IOCTL_QMRACPI_REGISTER_EVENT)};
    EXPECT_EQ(platform.calls, want);
    EXPECT_EQ(platform.eventNames, std::vector<std::string>{"VYRAACPI EVENT"});
    EXPECT_EQ(platform.threadEvent, kEvent);
    EXPECT_EQ(globals.g_hNotifyEvent, kEvent);
    EXPECT_EQ(globals.g_hNotifyThread, kThread);

    const Request* method = platform.FindRequest(IOCTL_QMRACPI_METHOD);
    ASSERT_NE(method, nullptr);
    EXPECT_EQ(method->outBytes, 1024u);
    // 16 header bytes and a four-byte address. The address depends on where the argument lies in
    // this run, so only the header is compared.
    ASSERT_EQ(method->in.size(), 20u);
    EXPECT_EQ(std::vector<std::uint8_t>(method->in.begin(), method->in.begin() + 16), kRequestHeader);

    const Request* registration = platform.FindRequest(IOCTL_QMRACPI_REGISTER_EVENT);
    ASSERT_NE(registration, nullptr);
    EXPECT_EQ(registration->device, kDevice);
    // The event handle travels as four bytes, lowest first: 0x1234 becomes 34 12 00 00.
    EXPECT_EQ(registration->in, Bytes({0x34, 0x12, 0, 0}));
    EXPECT_EQ(registration->outBytes, 4u);
}

TEST(InitNotifyThread, Wow64ProcessSendsTheInlineForm) {
    NotifyGlobals globals;
    FakePlatform platform(globals);
    platform.wow64 = 1;
    InitACPIInterface(globals, platform);
    InitNotifyThread(globals, platform);
    const Request* method = platform.FindRequest(IOCTL_QMRACPI_METHOD);
    ASSERT_NE(method, nullptr);
    EXPECT_EQ(method->in, Bytes(MakeWow64InitRequest()));
}

TEST(InitNotifyThread, StartsTheThreadEvenWithoutTheDevice) {
    NotifyGlobals globals;
    FakePlatform platform(globals);
    platform.deviceToOpen = 0;
    EXPECT_FALSE(InitACPIInterface(globals, platform));
    // Still a success: both requests fail on the zero device, and neither failure is reported or
    // closes anything.
    EXPECT_EQ(InitNotifyThread(globals, platform), 0);
    EXPECT_EQ(platform.threadEvent, kEvent);
    EXPECT_TRUE(platform.closed.empty());
}

TEST(InitNotifyThread, WithoutTheEventGivesTheDeviceBackAndStartsNothing) {
    // The zero device covers the case in which there is nothing to give back: CloseHandle must
    // then not be called.
    for (Handle device : {kDevice, Handle{0}}) {
        NotifyGlobals globals;
        FakePlatform platform(globals);
        platform.deviceToOpen = device;
        platform.eventToCreate = 0;
        InitACPIInterface(globals, platform);
        platform.calls.clear();

        EXPECT_EQ(InitNotifyThread(globals, platform), 1) << "device " << device;
        EXPECT_EQ(globals.g_hACPIDevice.load(), 0u);
        EXPECT_EQ(platform.closed, device ? std::vector<Handle>{kDevice} : std::vector<Handle>{});
        EXPECT_EQ(platform.RequestCount(IOCTL_QMRACPI_METHOD), 0);   // no "INIT"
        EXPECT_EQ(platform.threadEvent, 0u);
        EXPECT_EQ(globals.g_hNotifyThread, 0u);
    }
}

TEST(InitNotifyThread, WhenTheThreadCannotStartKeepsTheEventFromTheDriver) {
    NotifyGlobals globals;
    FakePlatform platform(globals);
    platform.threadToStart = 0;
    InitACPIInterface(globals, platform);

    EXPECT_EQ(InitNotifyThread(globals, platform), 1);
    // The init method is sent before the thread is started, so it has gone out by the time the
    // start fails.
    EXPECT_EQ(platform.RequestCount(IOCTL_QMRACPI_METHOD), 1);
    EXPECT_EQ(platform.RequestCount(IOCTL_QMRACPI_REGISTER_EVENT), 0);
    EXPECT_TRUE(platform.closed.empty());   // the event stays open
    EXPECT_EQ(globals.g_hNotifyEvent, kEvent);
}

TEST(InitNotifyThread, ClearsAnEarlierStop) {
    NotifyGlobals globals;
    FakePlatform platform(globals);
    TerminateNotifyThread(globals);
    EXPECT_EQ(globals.g_bStopNotify.load(), 1);
    // If the flag stayed set, the new thread would leave its loop before its first wait.
    InitNotifyThread(globals, platform);
    EXPECT_EQ(globals.g_bStopNotify.load(), 0);
}

TEST(InvokeACPIInitMethod, ReportsTheReplySizeOnlyOnSuccess) {
    const struct { Handle device; bool wantOk; std::uint32_t wantCount; } cases[] = {
        {kDevice, true, 16},
        {0, false, 1024},   // no device: the count stays as given
    };
    for (const auto& c : cases) {
        NotifyGlobals globals;
        globals.g_hACPIDevice = c.device;
        FakePlatform platform(globals);
        std::vector<std::uint8_t> reply(1024);
        // The count goes in as the buffer's size and comes back as the reply's size: 1024 becomes
        // the fake's 16 on success.
        std::uint32_t count = 1024;
        EXPECT_EQ(InvokeACPIInitMethod(globals, platform, reply.data(), count), c.wantOk) << "device " << c.device;
        EXPECT_EQ(count, c.wantCount) << "device " << c.device;
    }
}

TEST(NotifyThreadProc, FollowsTheScriptedWaits) {
    // Steps read {signals, stop, fail}. In the second case the waits give signal, timeout, signal
    // (two sets merged into one) and timeout with stop: four waits, two broadcasts. In the last,
    // two failed waits cause two pauses, then one signal gives one broadcast and the fourth wait
    // stops the loop.
    const struct {
        const char* name;
        bool stoppedBefore;
        std::vector<WaitStep> script;
        std::size_t wantWaits;
        int wantNotifies;
        std::size_t wantPauses;
    } cases[] = {
        {"five signals between two waits make one broadcast", false, {{5, false, false}, {0, true, false}}, 2, 1, 0},
        {"one broadcast per wait that saw a signal", false,
         {{1, false, false}, {0, false, false}, {2, false, false}, {0, true, false}}, 4, 2, 0},
        {"ten seconds without a signal do nothing", false, QuietWaitsThenStop(10), 10, 0, 0},
        {"stop set before the thread runs", true, {}, 0, 0, 0},
        {"stop during a quiet wait ends without a broadcast", false, {{0, true, false}}, 1, 0, 0},
        {"a signal before the last wait ends makes one more broadcast", false, {{1, true, false}}, 1, 1, 0},
        {"a failed wait pauses before the next one", false,
         {{0, false, true}, {0, false, true}, {1, false, false}, {0, true, false}}, 4, 1, 2},
    };
    for (const auto& c : cases) {
        NotifyGlobals globals(kMessage);
        globals.g_hACPIDevice = kDevice;
        FakePlatform platform(globals);
        platform.script = c.script;
        if (c.stoppedBefore) TerminateNotifyThread(globals);

        EXPECT_EQ(NotifyThreadProc(globals, platform, kEvent), 0u) << c.name;

        // Comparing with a vector of wantWaits entries of 1000 checks the number of waits and the
        // timeout of each at once.
        EXPECT_EQ(platform.waitTimeouts, std::vector<std::uint32_t>(c.wantWaits, 1000)) << c.name;
        EXPECT_EQ(platform.RequestCount(IOCTL_QMRACPI_GET_NOTIFY), c.wantNotifies) << c.name;
        EXPECT_EQ(platform.posts.size(), static_cast<std::size_t>(c.wantNotifies)) << c.name;
        EXPECT_EQ(platform.pauses, std::vector<std::uint32_t>(c.wantPauses, 1000)) << c.name;
    }
}

TEST(NotifyThreadProc, EveryBroadcastCarriesTheFixedWordsEvenWhenTheRequestFails) {
    for (Handle device : {kDevice, Handle{0}}) {
        NotifyGlobals globals(kMessage);
        globals.g_hACPIDevice = device;
        FakePlatform platform(globals);
        // Three signalled waits, so three broadcasts: the three sets in the second step count
        // once, and the stop in the last does not suppress its own broadcast.
        platform.script = {{1, false, false}, {3, false, false}, {1, true, false}};

        // Must come directly before the call under test, because another call in between could
        // overwrite the pattern.
        FillStackBelow();
        NotifyThreadProc(globals, platform, kEvent);

        // Holds for the zero device as well: a failed request does not keep the broadcast from
        // being posted.
        ASSERT_EQ(platform.posts.size(), 3u) << "device " << device;
        for (const Post& post : platform.posts) {
            EXPECT_EQ(post.message, kMessage);
            EXPECT_EQ(post.wParam, 0x2255u);
            EXPECT_EQ(post.lParam, 0xEC);
        }
        for (const Request& request : platform.requests) {
            EXPECT_EQ(request.code, IOCTL_QMRACPI_GET_NOTIFY);
            EXPECT_EQ(request.device, device);
            EXPECT_EQ(request.in, Bytes({0, 0, 0, 0}));   // never uninitialised bytes
            EXPECT_EQ(request.outBytes, 4u);
        }
    }
}
